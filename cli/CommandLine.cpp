/*
 * Turns lrf-export's arguments into Options or a UsageError, and writes its usage, help and
 * version texts. ParseCommandLine first scans the raw arguments for a value option followed
 * directly by another option. It then hands them to QCommandLineParser, set up from OptionTable,
 * turns its errors into Portuguese messages and checks which flags may go together. Each value
 * option may be given once; bimestre, entidades and arquivos have their own readers, which fill
 * Options in place. The parser and HelpText both read OptionTable, so an entry added there is both
 * accepted and listed.
 */
#include "CommandLine.h"

#include "export/base/Period.h"
#include "settings/AsciiText.h"

#include <QCommandLineParser>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lrf::cli {

using namespace Qt::StringLiterals;

namespace {

// The options, each written once: the parser, --help and the checks below all read this table.
struct OptionEntry {
    // Every name the option answers to; values are read under the first one.
    QStringList names;
    QString valueName; // empty: the option takes no value
    QString help;
};

// Built on the first call and kept for the program's life, so ValueLeftOut can return pointers to
// its entries.
const std::vector<OptionEntry>& OptionTable() {
    static const std::vector<OptionEntry> table{
        {{u"bimestre"_s}, u"N"_s, u"bimestre de referência, de 1 a 6 (obrigatório)"_s},
        {{u"entidades"_s}, u"C1,C2,..."_s, u"códigos das entidades a marcar na lista (padrão: nenhuma)"_s},
        {{u"arquivos"_s},
         u"NOME1,...|todos"_s,
         u"arquivos a gerar, como REC_ORCD ou Rec_Orcd.txt (padrão: todos)"_s},
        {{u"saida"_s}, u"PASTA"_s, u"pasta onde os arquivos são criados (padrão: a pasta da janela)"_s},
        {{u"ini"_s}, u"ARQUIVO"_s, u"arquivo de configuração no lugar do Korv.ini ao lado do programa"_s},
        {{u"conferencia"_s}, {}, u"depois da exportação, confere os arquivos e mostra o relatório"_s},
        {{u"conferir"_s}, {}, u"só confere os arquivos que estão na pasta, sem exportar nem gravar"_s},
        {{u"relatorio"_s},
         u"ARQUIVO"_s,
         u"com --conferencia ou --conferir, grava também o relatório: PDF se terminar em .pdf, senão "
         u"texto"_s},
        {{u"listar-entidades"_s}, {}, u"mostra as entidades da lista (código e nome) e termina"_s},
        {{u"historico"_s},
         {},
         u"mostra as exportações guardadas no histórico deste banco e exercício, e qual conta como "
         u"enviada, e termina"_s},
        {{u"sem-historico"_s}, {}, u"não guarda no histórico a cópia dos arquivos desta exportação"_s},
        {{u"marcar-enviado"_s},
         {},
         u"marca a exportação mais recente do bimestre (e das --entidades) guardada no histórico como "
         u"enviada ao TCE hoje, e termina"_s},
        {{u"protocolo"_s}, u"TEXTO"_s, u"com --marcar-enviado, o protocolo do envio dado pelo TCE"_s},
        {{u"h"_s, u"help"_s}, {}, u"mostra esta ajuda e termina"_s},
        {{u"version"_s}, {}, u"mostra a versão e termina"_s},
    };
    return table;
}

// One-letter names take a single dash ("-h"), longer ones two ("--saida").
QString DashedName(const QString& name) {
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// Blanks around the number are dropped first; whatever ParseWholeNumber rejects gives nullopt.
std::optional<std::int64_t> WholeNumber(const QString& text) {
    return ParseWholeNumber<std::int64_t>(text.trimmed().toStdString());
}

// "rec_rzda", "REC_RZDA.txt" and "Rec_Rzda.TXT" all name the box REC_RZDA.
std::optional<std::size_t> StepOfFileName(QString name) {
    name = name.trimmed();
    // Only a final ".txt", in any case, is dropped, so "Rec_Rzda.TXT" becomes "Rec_Rzda" and then
    // matches the stem REC_RZDA regardless of case.
    if (name.endsWith(u".txt"_s, Qt::CaseInsensitive))
        name.chop(4);
    // The index returned is the step's position in kOutputFiles, which is also its slot in
    // Options::ticked.
    for (std::size_t i = 0; i < kStepCount; ++i) {
        const std::string_view stem = kOutputFiles[i].Stem();
        if (name.compare(QLatin1StringView(stem.data(), static_cast<qsizetype>(stem.size())),
                         Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}

QString StemText(std::string_view stem) {
    return QString::fromLatin1(stem.data(), static_cast<qsizetype>(stem.size()));
}

// The names of the steps that write a file, or of those that do not.
QString StepNames(bool writingAFile) {
    QStringList names;
    // A step with a null card writes no file; the flag picks which of the two groups is listed.
    for (const OutputFile& step : kOutputFiles)
        if ((step.card != nullptr) == writingAFile)
            names << StemText(step.Stem());
    return names.join(u", "_s);
}

std::optional<UsageError> ReadFileList(const QString& value, Options& options) {
    options.ticked.fill(false);
    if (value.trimmed().compare(u"todos"_s, Qt::CaseInsensitive) == 0) {
        options.ticked.fill(true);
        return std::nullopt;
    }
    bool anyFile = false;
    for (const QString& name : value.split(u',')) {
        // Each comma-separated piece is trimmed and matched by StepOfFileName; naming a step twice
        // just ticks its box again.
        const auto step = StepOfFileName(name);
        if (!step)
            return UsageError{u"arquivo desconhecido: \""_s + name + u"\"; os arquivos são "_s +
                              StepNames(true)};
        options.ticked[*step] = true;
        // Steps that write no file may be named, but at least one named step must write one, or
        // the list is refused below.
        anyFile = anyFile || kOutputFiles[*step].card != nullptr;
    }
    if (!anyFile)
        return UsageError{u"--arquivos só nomeia etapas que não geram arquivo ("_s + StepNames(false) +
                          u"); nomeie ao menos um destes: "_s + StepNames(true)};
    return std::nullopt;
}

std::optional<UsageError> ReadEntityCodes(const QString& value, Options& options) {
    options.entityCodes.clear();
    for (const QString& code : value.split(u',')) {
        const auto number = WholeNumber(code);
        if (!number)
            return UsageError{u"código de entidade inválido: \""_s + code + u"\""_s};
        options.entityCodes.push_back(*number);
    }
    // Codes keep the order and repeats given, and only the distinct count is checked against
    // kMaxEntities: "1,1,2" counts as two entities.
    std::vector<std::int64_t> distinct = options.entityCodes;
    std::sort(distinct.begin(), distinct.end());
    const auto count =
        static_cast<std::size_t>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    if (count > kMaxEntities)
        return UsageError{
            u"--entidades aceita no máximo %1 entidades; foram dadas %2"_s.arg(kMaxEntities).arg(count)};
    return std::nullopt;
}

// The argument as it was typed that the parser found no option for.
QString UnknownArgument(const QStringList& arguments, const QString& name) {
    // Finds the form the user typed, to quote in the message. "--nome=x" matches on the part
    // before "=", and a single-dash argument matches when the unknown name occurs after its dash.
    // With no match, the dashed name is used.
    for (const QString& argument : arguments) {
        if (!argument.startsWith(u'-'))
            continue;
        const QString dashed = argument.section(u'=', 0, 0);
        if (dashed == u"--"_s + name || (!argument.startsWith(u"--"_s) && dashed.mid(1).contains(name)))
            return argument;
    }
    return DashedName(name);
}

// The parser's own error texts are English: the one it can still report here is a value left out.
UsageError ParserError(const QCommandLineParser& parser, const QStringList& arguments) {
    // Unknown options are reported before any other parser error.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return {u"opção desconhecida: \""_s + UnknownArgument(arguments, unknown.front()) + u"\""_s};
    for (const OptionEntry& option : OptionTable()) {
        for (const QString& name : option.names) {
            // Otherwise the parser's text is searched for a quoted dashed name such as
            // '--bimestre'. A named option that takes no value must have been given one; one that
            // takes a value was left without it.
            if (!parser.errorText().contains(u'\'' + DashedName(name) + u'\''))
                continue;
            if (option.valueName.isEmpty())
                return {u"a opção "_s + DashedName(name) + u" não recebe valor"_s};
            return {u"falta o valor de "_s + DashedName(name)};
        }
    }
    // An error text naming no known option gets this generic message.
    return {u"opções inválidas"_s};
}

// "--bimestre --saida X": the parser would take "--saida" as the value and call X unknown.
std::optional<UsageError> ValueLeftOut(const QStringList& arguments) {
    // Only the "--name" and "--name=value" forms of a known option are recognised; single-dash
    // arguments never count.
    const auto optionNamed = [](const QString& argument) -> const OptionEntry* {
        if (!argument.startsWith(u"--"_s))
            return nullptr;
        const QString name = argument.mid(2).section(u'=', 0, 0);
        for (const OptionEntry& option : OptionTable())
            if (option.names.contains(name))
                return &option;
        return nullptr;
    };
    // The loop stops before the last argument, which has nothing after it; a value option left
    // bare at the end is left to the parser.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const OptionEntry* option = optionNamed(arguments[i]);
        // An "=" means the value is attached, so the next argument may well be another option.
        if (option != nullptr && !option->valueName.isEmpty() && !arguments[i].contains(u'=') &&
            optionNamed(arguments[i + 1]) != nullptr)
            return UsageError{u"falta o valor de "_s + arguments[i]};
    }
    return std::nullopt;
}

} // namespace

std::variant<Options, UsageError> ParseCommandLine(const QStringList& arguments) {
    // This runs before the parser so that the message names the option missing its value, rather
    // than the option swallowed as that value.
    if (auto error = ValueLeftOut(arguments))
        return *error;
    QCommandLineParser parser;
    // Options after a positional argument are still read as options, and any positional argument
    // is refused below.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionEntry& option : OptionTable())
        parser.addOption(QCommandLineOption(option.names, option.help, option.valueName));
    // The parser treats the first element as the program's name, and `arguments` come without it,
    // so a name is put in front.
    if (!parser.parse(QStringList{u"lrf-export"_s} + arguments))
        return ParserError(parser, arguments);
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return UsageError{u"opção desconhecida: \""_s + extra.front() + u"\""_s};

    Options options;
    // With no --arquivos, every box stays ticked.
    options.ticked.fill(true);
    options.help = parser.isSet(u"help"_s);
    options.version = parser.isSet(u"version"_s);
    options.checkAfterRun = parser.isSet(u"conferencia"_s);
    options.checkOnly = parser.isSet(u"conferir"_s);
    options.listEntities = parser.isSet(u"listar-entidades"_s);
    options.listHistory = parser.isSet(u"historico"_s);
    options.keepHistory = !parser.isSet(u"sem-historico"_s);
    options.markSent = parser.isSet(u"marcar-enviado"_s);
    // The flag combinations are checked before any value is read, so a conflict is reported even
    // if a value is also bad.
    if (options.markSent && (options.checkOnly || options.checkAfterRun))
        return UsageError{u"--marcar-enviado só marca o que já foi exportado; não se usa com --conferencia "
                          u"nem com --conferir"_s};
    if (options.checkOnly && options.checkAfterRun)
        return UsageError{u"--conferir confere sem exportar; não se usa com --conferencia"_s};
    for (const OptionEntry& option : OptionTable()) {
        if (option.valueName.isEmpty())
            continue;
        const QString& name = option.names.front();
        const QStringList values = parser.values(name);
        if (values.isEmpty())
            continue;
        // A value option given twice is refused rather than letting one of its values win.
        if (values.size() > 1)
            return UsageError{u"opção repetida: "_s + DashedName(name)};
        const QString& value = values.front();
        std::optional<UsageError> error;
        if (name == u"bimestre"_s) {
            const auto number = WholeNumber(value);
            // A non-number such as "2a" and an out-of-range one such as 7 both give this message.
            if (!number || !IsBimester(*number))
                return UsageError{u"o bimestre deve ser de 1 a 6: \""_s + value + u"\""_s};
            options.bimester = static_cast<int>(*number);
        } else if (name == u"entidades"_s) {
            error = ReadEntityCodes(value, options);
        } else if (name == u"arquivos"_s) {
            error = ReadFileList(value, options);
        } else if (value.trimmed().isEmpty()) {
            return UsageError{u"falta o valor de "_s + DashedName(name)};
        } else if (name == u"protocolo"_s) {
            options.protocol = value.trimmed();
        } else if (name == u"relatorio"_s) {
            // Kept as typed, blanks included, unlike --saida and --protocolo.
            options.reportFile = value;
        } else if (name == u"saida"_s) {
            // As the window's box: blanks around the folder do not count.
            options.folderText = value.trimmed();
        } else {
            // The only value option left is ini, kept as typed.
            options.settingsFile = value;
        }
        if (error)
            return *error;
    }
    // These pairings are checked after the loop, since the report file and the protocol are known
    // only once every value is read.
    if (options.reportFile && !options.checkAfterRun && !options.checkOnly)
        return UsageError{
            u"--relatorio grava o relatório da conferência: use-o com --conferencia ou --conferir"_s};
    if (!options.protocol.isEmpty() && !options.markSent)
        return UsageError{u"--protocolo é o protocolo de um envio: use-o com --marcar-enviado"_s};
    // Only --help, --version, --listar-entidades and --historico may leave out --bimestre;
    // --marcar-enviado and --conferir still need it.
    if (options.bimester == 0 && !options.help && !options.version && !options.listEntities &&
        !options.listHistory)
        return UsageError{u"informe o bimestre de referência com --bimestre N (1 a 6)"_s};
    return options;
}

bool IsPdfName(const QString& path) {
    return path.endsWith(u".pdf"_s, Qt::CaseInsensitive);
}

QString UsageLine() {
    return u"Uso: lrf-export --bimestre N [--entidades C1,C2,...] [--arquivos NOME1,NOME2,...|todos] "
           u"[--saida PASTA] [--ini ARQUIVO] [--conferencia|--conferir [--relatorio ARQUIVO]] "
           u"[--sem-historico] "
           u"[--marcar-enviado [--protocolo TEXTO]]"_s;
}

QString HelpText() {
    QString text = UsageLine() + u"\n\nExporta os arquivos do bimestre sem abrir a janela.\n\nOpções:\n"_s;
    for (const OptionEntry& option : OptionTable()) {
        QStringList names;
        for (const QString& name : option.names)
            names << DashedName(name);
        QString left = u"  "_s + names.join(u", "_s);
        if (!option.valueName.isEmpty())
            left += u' ' + option.valueName;
        // The names and value name are padded to 34 characters so the help texts line up; a longer
        // left part is not cut and just pushes its help to the right.
        text += left.leftJustified(34) + u' ' + option.help + u'\n';
    }
    text += u"\nCódigos de saída:\n"_s;
    const std::pair<int, QString> codes[] = {
        {kExitSuccess, u"todos os arquivos pedidos foram criados"_s},
        {kExitFileFailed, u"algum arquivo não foi criado (o registro diz qual)"_s},
        {kExitRunError,
         u"erro durante a exportação, ou o registro não pôde ser escrito, ou o relatório pedido (sem outro "
         u"erro) não pôde ser gravado"_s},
        {kExitStartupFailed,
         u"falha na inicialização: configuração, driver ou banco de dados; ou a pasta de saída está em uso ou sem a pasta acima dela"_s},
        {kExitCheckFailed, u"a conferência achou um erro nos arquivos: não os envie"_s},
        {kExitCheckPending,
         u"a conferência achou pendências na contabilidade, e nenhum erro: corrija-as e exporte de novo"_s},
        {kExitUsage, u"opções inválidas"_s},
    };
    for (const auto& [code, meaning] : codes)
        text += u"  "_s + QString::number(code).leftJustified(6) + meaning + u'\n';
    // The signal codes are not among the exit constants; the line states 128 plus the signal's
    // number, so SIGTERM, signal 15, gives 143.
    text += u"  128+n "_s + u"o sinal n encerrou a execução (143: SIGTERM, 130: SIGINT, 129: SIGHUP)\n"_s;
    text += u"\nExemplo:\n"
            u"  lrf-export --bimestre 2 --entidades 1,3 --arquivos REC_ORCD,REC_RZDA --saida /tmp/LRF\n"_s;
    return text;
}

QString VersionText() {
    // The macro's text is taken as Latin-1.
    return u"lrf-export "_s + QLatin1StringView(LRF_VERSION_TEXT);
}

} // namespace lrf::cli
