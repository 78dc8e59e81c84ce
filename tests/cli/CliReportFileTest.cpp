// lrf-export --relatorio: the conferência's report also saved, a PDF or the text form by the file's name,
// put in place whole or not at all, by a real lrf-export on the sample installation and with no display.
#include "ExportFixture.h"
#include "ExportTool.h"
#include "ReportFixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// Emptied once per test program.
fs::path Root() {
    static const fs::path root = [] {
        const fs::path folder = ScratchPath("cli_report");
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    }();
    return root;
}

std::string SampleIni() {
    return (SampleInstallation("cli_report_sample") / "Korv.ini").string();
}

struct ReportOutcome {
    int exitCode = -1;
    QString out, err;
};

// Without a display of any kind: a PDF must not need one. Nor a runtime folder, as under cron, where Qt
// would say so in English.
ReportOutcome RunWithoutDisplay(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LRF_BIN_DIR "/lrf-export"), arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString Text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

QStringList Options(const fs::path& folder, const QString& mode = {}) {
    QStringList options{QStringLiteral("--bimestre"),  QStringLiteral("2"),
                        QStringLiteral("--entidades"), QStringLiteral("1,3"),
                        QStringLiteral("--saida"),     Text(folder) + u'/',
                        QStringLiteral("--ini"),       QString::fromStdString(SampleIni())};
    if (!mode.isEmpty())
        options << mode;
    return options;
}

// The files of the second bimester, exported once for the checks that only read them.
const fs::path& ExportedFolder() {
    static const fs::path folder = [] {
        const fs::path out = Root() / "exported";
        const ReportOutcome run = RunWithoutDisplay(Options(out));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return out;
    }();
    return folder;
}

// The report as the run printed it: from its title to the end of the output.
QString PrintedReport(const QString& out) {
    return out.mid(out.indexOf(QStringLiteral("Conferência dos arquivos - ")));
}

// The line of the printed report that starts with `start`, without its leading blanks.
QString PrintedLine(const QString& report, const QString& start) {
    for (const QString& line : report.split(u'\n'))
        if (line.trimmed().startsWith(start))
            return line.trimmed();
    return {};
}

struct ReportCase {
    const char* name;
    const char* mode; // --conferir reads the exported files; --conferencia exports into a folder of its own
    const char* fileName;
    bool pdf;
};

class CliReportFileTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(CliReportFileTest, SavesWhatItPrinted) {
    const ReportCase& c = GetParam();
    const QString mode = QString::fromLatin1(c.mode);
    const fs::path folder = mode == QStringLiteral("--conferir") ? ExportedFolder() : Root() / c.name;
    const fs::path reports = Root() / (std::string(c.name) + "_reports");
    fs::remove_all(reports);
    fs::create_directories(reports);
    const fs::path target = reports / c.fileName;
    const ReportOutcome run =
        RunWithoutDisplay(Options(folder, mode) << QStringLiteral("--relatorio") << Text(target));
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 4 || run.exitCode == 5) << run.exitCode;
    EXPECT_EQ(run.err.indexOf(QStringLiteral("relatório")), -1) << run.err.toStdString();
    EXPECT_EQ(run.err.indexOf(QStringLiteral("QStandardPaths")), -1) << run.err.toStdString();
    const QString printed = PrintedReport(run.out);
    ASSERT_FALSE(printed.isEmpty()) << run.out.toStdString();
    // Only the report in the folder: no temporary file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(reports), fs::directory_iterator()), 1);
    QFile file(Text(target));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (!c.pdf) {
        EXPECT_EQ(bytes, printed.toUtf8().replace("\n", "\r\n"));
        return;
    }
    ASSERT_TRUE(bytes.startsWith("%PDF-"));
    const QString pdfText = Words(PdfText(Text(target)));
    QStringList expected{PrintedLine(printed, QStringLiteral("Os arquivos")),
                         QStringLiteral("Prefeitura Municipal de São José do Rio Claro"),
                         QStringLiteral("Fundo Municipal de Saúde"),
                         QStringLiteral("Bimestre: 2º (março e abril)"),
                         PrintedLine(printed, QStringLiteral("Banco de dados:")),
                         QStringLiteral("página 1 de "),
                         QStringLiteral("Assinatura:")};
    if (const QString cause = PrintedLine(printed, QStringLiteral("1. ")); !cause.isEmpty())
        expected << cause;
    // Each file's size and checksum, whole, as the text has them.
    for (const QString& line : printed.split(u'\n'))
        if (line.contains(QStringLiteral(" bytes, SHA-256 ")))
            expected << line.trimmed();
    EXPECT_GE(expected.size(), 17);
    for (const QString& line : expected) {
        EXPECT_FALSE(line.isEmpty());
        EXPECT_TRUE(pdfText.contains(Words(line))) << line.toStdString() << "\n--- in ---\n"
                                                   << pdfText.toStdString();
    }
    for (const QImage& page : PdfPictures(Text(target), reports.string() + "_pages"))
        EXPECT_FALSE(InkFrom(page, kPastRightMargin));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CliReportFileTest,
    ::testing::Values(ReportCase{"conferir_pdf", "--conferir", "Conferencia_2024_2bim.pdf", true},
                      ReportCase{"conferir_pdf_capitals", "--conferir", "CONFERENCIA.PDF", true},
                      ReportCase{"conferir_text", "--conferir", "Conferencia_2024_2bim.txt", false},
                      ReportCase{"conferir_other_name", "--conferir", "relatorio.pdf.bak", false},
                      ReportCase{"conferencia_pdf", "--conferencia", "Conferencia_2024_2bim.pdf", true},
                      ReportCase{"conferencia_text", "--conferencia", "Conferencia_2024_2bim.txt", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A folder that does not exist: the report is told not saved and why, nothing is left, and the
// conferência keeps its exit code unless it found nothing, when the missing report makes it 2.
TEST(CliReportFileTest, MissingFolderSaysWhyAndLeavesNothing) {
    const ReportOutcome plain = RunWithoutDisplay(Options(ExportedFolder(), QStringLiteral("--conferir")));
    for (const char* name : {"r.pdf", "r.txt"}) {
        const fs::path missing = Root() / "missing" / name;
        const ReportOutcome run = RunWithoutDisplay(Options(ExportedFolder(), QStringLiteral("--conferir"))
                                                    << QStringLiteral("--relatorio") << Text(missing));
        EXPECT_EQ(run.exitCode, plain.exitCode == 0 ? 2 : plain.exitCode) << name;
        EXPECT_TRUE(run.err.contains(QStringLiteral("lrf-export: não foi possível gravar o relatório em ") +
                                     Text(missing) + QStringLiteral(": ")))
            << run.err.toStdString();
        EXPECT_EQ(PrintedReport(run.out).section(u'\n', 0, 0), PrintedReport(plain.out).section(u'\n', 0, 0));
        EXPECT_FALSE(fs::exists(Root() / "missing"));
    }
}

// A report named inside the output folder would take the place of a file to be sent, or lie beside them:
// it is refused before anything is written, through a link to the folder as well.
TEST(CliReportFileTest, AReportInsideTheOutputFolderIsRefused) {
    const fs::path out = Root() / "refused";
    ASSERT_EQ(RunWithoutDisplay(Options(out)).exitCode, 0);
    const std::string sent = ReadBytes(out / "REC_RZDA.TXT");
    fs::remove(Root() / "refused_link");
    fs::create_directory_symlink(out, Root() / "refused_link");
    const struct {
        const char* mode;
        fs::path report;
    } cases[] = {{"--conferencia", out / "REC_RZDA.TXT"},
                 {"--conferir", out / "REC_RZDA.TXT"},
                 {"--conferir", out / "relatorio.pdf"},
                 {"--conferir", out / "sub" / ".." / "relatorio.txt"},
                 {"--conferencia", Root() / "refused_link" / "relatorio.txt"}};
    for (const auto& c : cases) {
        const ReportOutcome run = RunWithoutDisplay(Options(out, QString::fromLatin1(c.mode))
                                                    << QStringLiteral("--relatorio") << Text(c.report));
        EXPECT_EQ(run.exitCode, 64) << c.report << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("lrf-export: o relatório não pode ser gravado em ") +
                                     Text(c.report) + QStringLiteral(": está na pasta de saída")))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_EQ(ReadBytes(out / "REC_RZDA.TXT"), sent);
        EXPECT_FALSE(fs::exists(out / "relatorio.pdf") || fs::exists(out / "relatorio.txt"));
    }
}

class CliReportUsageTest : public ::testing::TestWithParam<std::vector<const char*>> {};

// --relatorio saves a conferência's report: without one it is a usage error, and nothing is written.
TEST_P(CliReportUsageTest, NeedsAConferencia) {
    const fs::path target = Root() / "usage.pdf";
    QStringList arguments;
    for (const char* argument : GetParam())
        arguments << QString::fromUtf8(argument);
    const ReportOutcome run = RunWithoutDisplay(arguments << QStringLiteral("--relatorio") << Text(target));
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.err.contains(QStringLiteral(
        "lrf-export: --relatorio grava o relatório da conferência: use-o com --conferencia ou --conferir\n")))
        << run.err.toStdString();
    EXPECT_FALSE(fs::exists(target));
}

INSTANTIATE_TEST_SUITE_P(Options, CliReportUsageTest,
                         ::testing::Values(std::vector<const char*>{"--bimestre", "2"},
                                           std::vector<const char*>{"--bimestre", "2", "--arquivos",
                                                                    "REC_ORCD"},
                                           std::vector<const char*>{"--listar-entidades"}));

} // namespace
} // namespace lrf::test
