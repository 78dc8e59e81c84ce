// The history of runs and the re-check of the bimesters already sent, on copies of the sample
// installation: each test keeps its runs in a Pasta_Historico of its own.
#include "ExportFixture.h"
#include "ExportTool.h"
#include "export/base/RecordConventions.h"

#include "FileSystemTraps.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// A copy of the sample of its own, keeping its runs in `history` (under the copy when relative).
struct Installation {
    fs::path folder, ini, history;

    explicit Installation(const std::string& name, const std::string& historyName = "hist") {
        folder = ScratchPath("cli_history") / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy(SampleInstallation("cli_history_sample") / "ARQ2024", folder / "ARQ2024",
                 fs::copy_options::recursive);
        history = folder / historyName;
        ini = folder / "Korv.ini";
        WriteBytes(ini, "[KORV]\r\nano=2024\r\nCaminho_Base_Dados=" + folder.string() +
                            "/\r\nPasta_Historico=" + history.string() + "\r\n");
    }
    Outcome Run(int bimester, std::vector<std::string> more = {}, int seconds = 600) const {
        std::vector<std::string> arguments{
            "--bimestre", std::to_string(bimester),
            "--saida",    (folder / ("out" + std::to_string(bimester))).string(),
            "--ini",      ini.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunExportTool(arguments, seconds);
    }
    tools::DatabaseWriter Database() const {
        return tools::DatabaseWriter::Attach((folder / "ARQ2024" / "KORV2024.FDB").string());
    }
};

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The report's line holding `part`, whole.
std::string LineWith(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos)
        return {};
    const std::size_t start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find('\n', at) - start);
}

// A revenue posting entered late with a date in January and a liquidation with a date in February,
// after the 1st bimester was sent: the 2nd's conferência names both, with the amounts and the advice.
TEST(CliHistoryTest, LatePostingsInAClosedBimesterAreToldWithTheAdviceToResend) {
    const Installation installation("late");
    const Outcome first = installation.Run(1);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;

    std::vector<tools::Row> revenue, expense;
    {
        auto db = installation.Database();
        revenue = db.Query("SELECT FIRST 1 FICHA, CODRE FROM RECDIS WHERE CODRE STARTING WITH '11' "
                           "ORDER BY FICHA");
        expense = db.Query(
            "SELECT FIRST 1 D.PKEMP, E.CATEC FROM DESPES D JOIN DESDIS E ON E.FICHA = D.FICHA WHERE E.CATEC "
            "STARTING WITH '3.3' AND E.EXTRA = 'N' AND D.DATAE < '2024-02-01' AND D.VADEM > 0 ORDER BY "
            "D.PKEMP");
        ASSERT_EQ(revenue.size(), 1u);
        ASSERT_EQ(expense.size(), 1u);
        db.ExecuteAll({"INSERT INTO RECEIT (ID, FICHA, VAREC, DTLAN) SELECT MAX(ID) + 1, " +
                           revenue[0][0].value() + ", 1234.56, '2024-01-15' FROM RECEIT",
                       "INSERT INTO LIQUID (PKLIQ, PKEMP, VALOR, DATA) SELECT MAX(PKLIQ) + 1, " +
                           expense[0][0].value() + ", 777.77, '2024-02-10' FROM LIQUID"});
    } // closed: the embedded engine opens a file for one program at a time

    const Outcome second = installation.Run(2, {"--conferencia"});
    EXPECT_EQ(second.exitCode, 5) << second.out << second.err;
    // Each changed line is a cause to mend, before the bimester's own, with the advice to resend it.
    const std::string revenueLine = LineWith(second.out, "diferen\xC3\xA7"
                                                         "a +1.234,56");
    EXPECT_TRUE(revenueLine.starts_with("  1. REC_RZDA.TXT do 1\xC2\xBA bimestre, c\xC3\xB3"
                                        "digo da receita " +
                                        RevenueCodeText(revenue[0][1].value()) +
                                        ": realizado em janeiro enviado "))
        << second.out;
    const std::string resend =
        ". Explica R01. Onde corrigir: exporte de novo o 1\xC2\xBA bimestre e reenvie-o ao "
        "TCE (retifica\xC3\xA7\xC3\xA3o).";
    EXPECT_TRUE(revenueLine.ends_with(resend)) << revenueLine;
    const std::string expenseLine =
        LineWith(second.out, "DES_RZDA.TXT do 1\xC2\xBA bimestre, categoria " + expense[0][1].value() +
                                 ": liquidado em fevereiro enviado ");
    EXPECT_TRUE(expenseLine.starts_with("  2. ")) << second.out;
    EXPECT_TRUE(Has(expenseLine, "diferen\xC3\xA7"
                                 "a +777,77"))
        << second.out;
    EXPECT_TRUE(expenseLine.ends_with(resend)) << expenseLine;
    // The verdict says which bimester to resend, besides this one's own pendências.
    EXPECT_TRUE(Has(second.out, "; e o 1\xC2\xBA bimestre, j\xC3\xA1 enviado, mudou na contabilidade: "
                                "reenvie-o ao TCE (retifica\xC3\xA7\xC3\xA3o).\n"))
        << second.out;
    // Under each, the postings of that month on the line's fichas today: the one of the difference's own
    // amount, alone.
    EXPECT_TRUE(Has(second.out, "\n        realizado em janeiro: lan\xC3\xA7"
                                "amento de 15/01/2024 na ficha " +
                                    revenue[0][0].value() +
                                    ": 1.234,56 (o valor da diferen\xC3\xA7"
                                    "a)\n"))
        << second.out;
    EXPECT_EQ(second.out.find("\n        realizado em janeiro: lan\xC3\xA7"
                              "amento de ",
                              second.out.find("(o valor da diferen\xC3\xA7"
                                              "a)\n")),
              std::string::npos)
        << second.out;
    const std::string liquidation =
        LineWith(second.out, "liquidado em fevereiro: liquida\xC3\xA7\xC3\xA3o de "
                             "10/02/2024 do empenho ");
    EXPECT_TRUE(liquidation.ends_with(": 777,77 (o valor da diferen\xC3\xA7"
                                      "a)"))
        << second.out;
    EXPECT_TRUE(Has(second.out, "liquidado em fevereiro, hoje ")) << second.out;
    // The re-check stands under its own heading, after the bimester's own checks.
    EXPECT_TRUE(Has(second.out, "\n\nBimestres j\xC3\xA1 enviados\nR01 PEND\xC3\x8A"
                                "NCIA"))
        << second.out;
}

// What the history holds, and what the 2nd bimester's conferência then says of the 1st.
struct KeptCase {
    const char* name;
    std::vector<std::string> firstRun; // the 1st bimester's options; empty: not run
    void (*edit)(const Installation& installation);
    std::vector<std::string> secondRun; // the 2nd's, with --conferencia
    int exitCode;
    std::vector<const char*> present, absent; // in the report
};

void EditCopy(const Installation& installation, const char* name) {
    for (const auto& entry : fs::recursive_directory_iterator(installation.history))
        if (entry.path().filename() == name) {
            std::string bytes = ReadBytes(entry.path());
            bytes[bytes.size() - 4] = bytes[bytes.size() - 4] == '1' ? '2' : '1';
            WriteBytes(entry.path(), bytes);
        }
}

void EditKeptCopy(const Installation& installation) {
    EditCopy(installation, "DES_RZDA.TXT");
}

// The newest run folder kept of `group` ("1bim_todas").
fs::path NewestRun(const Installation& installation, const std::string& group = "1bim_todas") {
    fs::path newest;
    for (const auto& entry : fs::recursive_directory_iterator(installation.history))
        if (entry.path().filename() == "registro.txt" &&
            entry.path().parent_path().parent_path().filename() == group &&
            (newest.empty() || entry.path().parent_path().filename() > newest.filename()))
            newest = entry.path().parent_path();
    return newest;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Cut at a line boundary, its last five files gone; and a changed byte in a copy it no longer lists.
void CutRecord(const Installation& installation) {
    const fs::path run = NewestRun(installation);
    std::string kept;
    int files = 0;
    for (const std::string& line : Lines(ReadBytes(run / "registro.txt")))
        if (!line.starts_with("arquivo=") || ++files <= 5)
            kept += line.starts_with("arquivos=") || line.starts_with("fim=") ? "" : line;
    WriteBytes(run / "registro.txt", kept);
    EditCopy(installation, "REC_RZDA.TXT");
}

// As an earlier version wrote it: no format, count or end line.
void OldRecord(const Installation& installation) {
    const fs::path run = NewestRun(installation);
    std::string kept;
    for (const std::string& line : Lines(ReadBytes(run / "registro.txt")))
        if (!line.starts_with("formato=") && !line.starts_with("arquivos=") && !line.starts_with("fim="))
            kept += line;
    WriteBytes(run / "registro.txt", kept);
}

void RecordAsFifo(const Installation& installation) {
    const fs::path record = NewestRun(installation) / "registro.txt";
    fs::remove(record);
    ASSERT_EQ(::mkfifo(record.c_str(), 0644), 0);
}

// The same bytes, but through a link to a file outside the history.
void CopyAsLink(const Installation& installation) {
    const fs::path copy = NewestRun(installation) / "DES_RZDA.TXT";
    const fs::path outside = installation.folder / "outside_DES_RZDA.TXT";
    fs::copy_file(copy, outside, fs::copy_options::overwrite_existing);
    fs::remove(copy);
    fs::create_symlink(outside, copy);
}

// 20 GB without a byte on disk: hashed whole, it would take minutes.
void CopyAsSparseFile(const Installation& installation) {
    fs::resize_file(NewestRun(installation) / "DES_RZDA.TXT", std::uintmax_t{20} << 30);
}

const KeptCase kKeptCases[] = {
    {"NothingKept",
     {},
     nullptr,
     {"--conferencia"},
     5,
     {"    sem c\xC3\xB3pia do 1\xC2\xBA bimestre: n\xC3\xA3o conferido", "\nR01 -  "},
     {"\nR01 OK"}},
    {"KeptAndUnchanged",
     {""},
     nullptr,
     {"--conferencia"},
     5,
     {"\nR01 OK  ", "\nR02 OK  ", "\n    1\xC2\xBA bimestre: exportado em ",
      ", n\xC3\xA3o marcado como enviado; conferido com essa exporta\xC3\xA7\xC3\xA3o\n"},
     {"sem c\xC3\xB3pia"}},
    {"RecordCut",
     {""},
     &CutRecord,
     {"--conferencia"},
     4,
     {"\nR01 -  ", "\nR02 ERRO (1)", "    a exporta\xC3\xA7\xC3\xA3o do 1\xC2\xBA bimestre guardada em ",
      " n\xC3\xA3o est\xC3\xA1 inteira: o registro da exporta\xC3\xA7\xC3\xA3o est\xC3\xA1 incompleto: falta "
      "a "
      "sua linha final; o 1\xC2\xBA bimestre n\xC3\xA3o foi conferido"},
     {"\nR01 OK", "\nR02 OK"}},
    {"RecordOfAnEarlierVersion",
     {""},
     &OldRecord,
     {"--conferencia"},
     5,
     {"\nR01 -  ",
      "\n    1\xC2\xBA bimestre: a c\xC3\xB3pia foi guardada por uma vers\xC3\xA3o anterior do programa, "
      "que n\xC3\xA3o marcava o registro como inteiro; n\xC3\xA3o conferido\n"},
     {"\nR01 OK", "\nR02 ERRO"}},
    {"RecordIsAFifo",
     {""},
     &RecordAsFifo,
     {"--conferencia"},
     4,
     {"\nR02 ERRO (1)", "h\xC3\xA1 um FIFO (pipe) com este nome no lugar do arquivo"},
     {"\nR01 OK"}},
    {"CopyIsALink",
     {""},
     &CopyAsLink,
     {"--conferencia"},
     4,
     {"\nR02 ERRO (1)", "a c\xC3\xB3pia de DES_RZDA.TXT do 1\xC2\xBA bimestre, guardada em ",
      ": h\xC3\xA1 um link simb\xC3\xB3lico com este nome no lugar do arquivo; ela n\xC3\xA3o foi conferida",
      "    DES_RZDA.TXT do 1\xC2\xBA bimestre: a c\xC3\xB3pia guardada n\xC3\xA3o \xC3\xA9 a enviada"},
     {"\nR01 OK"}},
    {"CopyIsAHugeSparseFile",
     {""},
     &CopyAsSparseFile,
     {"--conferencia"},
     4,
     {"\nR02 ERRO (1)", ": a c\xC3\xB3pia tem 21474836480 bytes, e o registro diz "},
     {"\nR01 OK"}},
    {"KeptCopyEdited",
     {""},
     &EditKeptCopy,
     {"--conferencia"},
     4,
     {"\nR02 ERRO (1)", "    a c\xC3\xB3pia de DES_RZDA.TXT do 1\xC2\xBA bimestre, guardada em ",
      ": o conte\xC3\xBA"
      "do da c\xC3\xB3pia mudou depois de guardada; ela n\xC3\xA3o foi conferida"},
     {}},
    // Two selections never compare: entity 1 alone against all of them would differ everywhere.
    {"OtherSelectionKept",
     {""},
     nullptr,
     {"--entidades", "1", "--conferencia"},
     5,
     {"    sem c\xC3\xB3pia do 1\xC2\xBA bimestre: n\xC3\xA3o conferido"},
     {"do 1\xC2\xBA bimestre, "}},
    {"SameSelectionKept",
     {"--entidades", "1"},
     nullptr,
     {"--entidades", "1", "--conferencia"},
     5,
     {"\nR01 OK  "},
     {"sem c\xC3\xB3pia"}},
    {"KeptWithoutHistory",
     {"--sem-historico"},
     nullptr,
     {"--conferencia"},
     5,
     {"    sem c\xC3\xB3pia do 1\xC2\xBA bimestre: n\xC3\xA3o conferido"},
     {}},
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class CliKeptTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(CliKeptTest, SecondBimesterTellsTheFirst) {
    const KeptCase& c = GetParam();
    const Installation installation(std::string("kept_") + c.name);
    if (!c.firstRun.empty()) {
        std::vector<std::string> options;
        for (const std::string& option : c.firstRun)
            if (!option.empty())
                options.push_back(option);
        const Outcome first = installation.Run(1, options);
        ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
        EXPECT_EQ(first.err, "");
    }
    if (c.edit != nullptr)
        c.edit(installation);
    // Within a minute: a FIFO or a huge copy must not hold the run.
    const Outcome second = installation.Run(2, c.secondRun, 60);
    EXPECT_EQ(second.exitCode, c.exitCode) << second.out << second.err;
    for (const char* line : c.present)
        EXPECT_TRUE(Has(second.out, line)) << line << "\n" << second.out;
    for (const char* line : c.absent)
        EXPECT_FALSE(Has(second.out, line)) << line << "\n" << second.out;
}

INSTANTIATE_TEST_SUITE_P(History, CliKeptTest, ::testing::ValuesIn(kKeptCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// --sem-historico keeps nothing; --historico lists what is kept, and which run counts as sent.
TEST(CliHistoryTest, ListsWhatIsKeptAndKeepsNothingWhenAskedNot) {
    const Installation installation("list");
    ASSERT_EQ(installation.Run(1, {"--sem-historico"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(installation.history));
    Outcome list = RunExportTool({"--historico", "--ini", installation.ini.string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(Has(list.out, "Nenhuma exporta\xC3\xA7\xC3\xA3o guardada")) << list.out;

    ASSERT_EQ(installation.Run(1).exitCode, 0);
    ASSERT_EQ(installation.Run(1, {"--conferencia"}).exitCode, 5);
    list = RunExportTool({"--historico", "--ini", installation.ini.string()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    const std::string newest = LineWith(list.out, "com pend\xC3\xAAncias");
    const std::string older = LineWith(list.out, "sem confer\xC3\xAAncia");
    EXPECT_TRUE(
        newest.starts_with("1\xC2\xBA ") &&
        newest.ends_with("(n\xC3\xA3o marcada como enviada; a confer\xC3\xAAncia a toma como a enviada)"))
        << list.out;
    EXPECT_FALSE(older.empty() || Has(older, "enviada")) << list.out;
}

// The history cannot be written where a file stands in its place: the run ends as it would have, and one
// line says why.
TEST(CliHistoryTest, AHistoryThatCannotBeWrittenChangesNothingOfTheRun) {
    const Installation installation("blocked");
    WriteBytes(installation.history, "not a folder");
    const Outcome run = installation.Run(1);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.err, "lrf-export: o hist\xC3\xB3rico n\xC3\xA3o p\xC3\xB4"
                       "de ser gravado em " +
                           installation.history.string() + ": " + installation.history.string() +
                           " \xC3\xA9 um arquivo, n\xC3\xA3o uma pasta\n");
    EXPECT_EQ(ReadBytes(installation.history), "not a folder");
}

// Only the newest few runs of a bimester and selection stay.
TEST(CliHistoryTest, KeepsOnlyTheNewestRuns) {
    const Installation installation("bounded");
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    int runs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(installation.history))
        runs += entry.path().filename() == "registro.txt" ? 1 : 0;
    EXPECT_EQ(runs, 5);
}

// A record that is a FIFO holds nothing up: neither the listing nor an export of another bimester.
TEST(CliHistoryTest, AFifoInTheHistoryHoldsNoRun) {
    const Installation installation("fifo");
    ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    RecordAsFifo(installation);
    const Outcome list = RunExportTool({"--historico", "--ini", installation.ini.string()}, 30);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_TRUE(Has(list.out,
                    "n\xC3\xA3o est\xC3\xA1 inteira: o registro da exporta\xC3\xA7\xC3\xA3o n\xC3\xA3o "
                    "p\xC3\xB4"
                    "de ser lido: h\xC3\xA1 um FIFO (pipe)"))
        << list.out;
    const Outcome other = installation.Run(3, {"--arquivos", "REC_ORCD"}, 60);
    EXPECT_EQ(other.exitCode, 0) << other.out << other.err;
    EXPECT_EQ(other.err, "");
    const Outcome same = installation.Run(1, {"--arquivos", "REC_ORCD"}, 60);
    EXPECT_EQ(same.exitCode, 0) << same.out << same.err;
}

// Pruning never reaches outside the history: a run folder that is a link to a folder elsewhere is left
// as it is, and so is what it points at; a bimester's folder that is a link takes no copy.
TEST(CliHistoryTest, PruningAndKeepingNeverGoThroughALink) {
    const Installation installation("links");
    ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    const fs::path group = NewestRun(installation).parent_path();
    const fs::path outside = installation.folder / "outside";
    fs::create_directories(outside);
    WriteBytes(outside / "registro.txt", "not a record\n");
    WriteBytes(outside / "precious.txt", "keep me");
    fs::create_directory_symlink(outside, group / "20000101-000000-000");
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(outside / "precious.txt"), "keep me");
    EXPECT_EQ(ReadBytes(outside / "registro.txt"), "not a record\n");
    EXPECT_TRUE(fs::is_symlink(group / "20000101-000000-000"));

    const fs::path moved = installation.folder / "moved";
    fs::rename(group, moved);
    fs::create_directory_symlink(outside, group);
    const Outcome run = installation.Run(1, {"--arquivos", "REC_ORCD"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.err,
              "lrf-export: o hist\xC3\xB3rico n\xC3\xA3o p\xC3\xB4"
              "de ser gravado em " +
                  installation.history.string() + ": " + group.string() +
                  " n\xC3\xA3o \xC3\xA9 uma pasta do hist\xC3\xB3rico (h\xC3\xA1 um link ou um arquivo "
                  "com este nome); remova-o\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside))
        ++entries;
    EXPECT_EQ(entries, 2u);
}

// A run folder that a killed run left half written, and one without a record, are removed by the next
// run; neither was ever listed.
TEST(CliHistoryTest, WhatAKilledRunLeftIsCleanedByTheNext) {
    const Installation installation("leftovers");
    ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    const fs::path group = NewestRun(installation).parent_path();
    fs::create_directories(group / ".gravando-20000101-000000-000");
    WriteBytes(group / ".gravando-20000101-000000-000" / "REC_ORCD.TXT", "half");
    fs::create_directories(group / "20000101-000000-001");
    WriteBytes(group / "20000101-000000-001" / "REC_ORCD.TXT", "");
    Outcome list = RunExportTool({"--historico", "--ini", installation.ini.string()});
    EXPECT_FALSE(Has(list.out, "01/01/2000")) << list.out;
    ASSERT_EQ(installation.Run(1, {"--arquivos", "REC_ORCD"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(group / ".gravando-20000101-000000-000"));
    EXPECT_FALSE(fs::exists(group / "20000101-000000-001"));
}

// A bimester marked as sent stays the reference: a later export of it (a retificação after a late
// posting) says what differs from the copy sent, and so does the next bimester's conferência.
TEST(CliHistoryTest, ABimesterMarkedAsSentIsComparedWithTheCopySent) {
    const Installation installation("marked");
    const std::vector<std::string> ini{"--ini", installation.ini.string()};
    Outcome none = RunExportTool({"--bimestre", "1", "--marcar-enviado", "--ini", installation.ini.string()});
    EXPECT_EQ(none.exitCode, 64);
    EXPECT_TRUE(Has(none.err,
                    "lrf-export: n\xC3\xA3o h\xC3\xA1 exporta\xC3\xA7\xC3\xA3o guardada do 1\xC2\xBA "
                    "bimestre com esta sele\xC3\xA7\xC3\xA3o de entidades"))
        << none.err;
    ASSERT_EQ(installation.Run(1).exitCode, 0);
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    const Outcome mark = RunExportTool({"--bimestre", "1", "--marcar-enviado", "--protocolo", "TCE-2024/123",
                                        "--ini", installation.ini.string()});
    EXPECT_EQ(mark.exitCode, 0) << mark.err;
    EXPECT_TRUE(Has(mark.out, "foi marcada como enviada em " + today + ", protocolo TCE-2024/123.\n"))
        << mark.out;
    // A protocol holding a control character is a wrong option, refused before the mark is touched.
    const Outcome control = RunExportTool({"--bimestre", "1", "--marcar-enviado", "--protocolo",
                                           "TCE\x1B[31m", "--ini", installation.ini.string()});
    EXPECT_EQ(control.exitCode, 64) << control.err;
    EXPECT_TRUE(Has(control.err, "o protocolo tem um caractere de controle")) << control.err;
    {
        auto db = installation.Database();
        const auto revenue =
            db.Query("SELECT FIRST 1 FICHA FROM RECDIS WHERE CODRE STARTING WITH '11' ORDER BY FICHA");
        ASSERT_EQ(revenue.size(), 1u);
        db.ExecuteAll({"INSERT INTO RECEIT (ID, FICHA, VAREC, DTLAN) SELECT MAX(ID) + 1, " +
                       revenue[0][0].value() + ", 1234.56, '2024-01-15' FROM RECEIT"});
    }
    // The bimester re-exported is the retificação itself; a later bimester's conferência asks to resend it.
    const std::string change = "diferen\xC3\xA7"
                               "a +1.234,56. Explica R01. Onde corrigir: ";
    const std::string retification =
        change + "envie estes arquivos ao TCE como retifica\xC3\xA7\xC3\xA3o do 1\xC2\xBA bimestre";
    const std::string resend = change + "exporte de novo o 1\xC2\xBA bimestre e reenvie-o ao TCE "
                                        "(retifica\xC3\xA7\xC3\xA3o)";
    const std::string sentCopy = "\n    1\xC2\xBA bimestre: conferido com a c\xC3\xB3pia enviada em " +
                                 today + ", protocolo TCE-2024/123 (exportada em ";
    const Outcome again = installation.Run(1, {"--conferencia"});
    EXPECT_EQ(again.exitCode, 5) << again.out << again.err;
    EXPECT_TRUE(Has(again.out, "REC_RZDA.TXT do 1\xC2\xBA bimestre, c\xC3\xB3"
                               "digo da receita "))
        << again.out;
    EXPECT_TRUE(Has(again.out, retification)) << again.out;
    EXPECT_TRUE(Has(again.out, "envi\xC3\xA1-los \xC3\xA9 uma retifica\xC3\xA7\xC3\xA3o.")) << again.out;
    EXPECT_TRUE(Has(again.out, sentCopy)) << again.out;

    const Outcome second = installation.Run(2, {"--conferencia"});
    EXPECT_EQ(second.exitCode, 5) << second.out << second.err;
    EXPECT_TRUE(Has(second.out, resend)) << second.out;
    EXPECT_TRUE(Has(second.out, sentCopy)) << second.out;

    const Outcome list = RunExportTool({"--historico", "--ini", installation.ini.string()});
    EXPECT_TRUE(
        Has(list.out, "(enviada em " + today + ", protocolo TCE-2024/123; a que conta como enviada)\n"))
        << list.out;
    const std::string retificationLine = LineWith(list.out, "1\xC2\xBA        " + today.substr(0, 6));
    EXPECT_TRUE(Has(retificationLine, "com pend\xC3\xAAncias") && !Has(retificationLine, "enviada"))
        << list.out;

    // A mark cut short is no mark: the newest export is taken, and said not to be marked.
    for (const auto& entry : fs::recursive_directory_iterator(installation.history))
        if (entry.path().filename() == "enviado.txt") {
            const std::string bytes = ReadBytes(entry.path());
            WriteBytes(entry.path(), bytes.substr(0, bytes.find("fim=")));
        }
    const Outcome cut = RunExportTool({"--historico", "--ini", installation.ini.string()});
    EXPECT_TRUE(Has(cut.out, "(marca de envio desconsiderada: a marca de envio est\xC3\xA1 incompleta"))
        << cut.out;
    const Outcome third = installation.Run(2, {"--conferencia"});
    EXPECT_FALSE(Has(third.out, change)) << third.out;
    EXPECT_TRUE(Has(third.out, ", n\xC3\xA3o marcado como enviado;")) << third.out;
}

// An entity's name holding ESC, CR LF and NUL, as the database gives it: the listing, the run's log, the
// report, its text file and the history's listing show each as a visible escape, never raw.
TEST(CliHistoryTest, ControlCharactersFromTheDatabaseAreShownEscaped) {
    const Installation installation("controls");
    installation.Database().ExecuteAll({"UPDATE TABEMPRESA SET NOME = 'PREF' || ASCII_CHAR(27) || '[31mX' || "
                                        "ASCII_CHAR(13) || ASCII_CHAR(10) "
                                        "|| 'Y' || ASCII_CHAR(0) || 'Z' WHERE EMPRESA = 1"});
    const std::string shown = "PREF\\x1B[31mX\\x0D\\x0AY\\x00Z";
    const fs::path report = installation.folder / "relatorio.txt";
    const Outcome entities = RunExportTool({"--listar-entidades", "--ini", installation.ini.string()});
    const Outcome run =
        installation.Run(1, {"--entidades", "1", "--conferencia", "--relatorio", report.string()});
    const Outcome history = RunExportTool({"--historico", "--ini", installation.ini.string()});
    for (const Outcome* outcome : {&entities, &run, &history}) {
        EXPECT_TRUE(Has(outcome->out, shown)) << outcome->out;
        for (const char raw : {'\x1B', '\r', '\0'})
            EXPECT_EQ(outcome->out.find(raw), std::string::npos) << outcome->out;
    }
    EXPECT_TRUE(Has(run.out, "\nEntidades: 1 - " + shown + "\n")) << run.out;
    const std::string saved = ReadBytes(report);
    EXPECT_TRUE(Has(saved, "Entidades: 1 - " + shown + "\r\n")) << saved;
    EXPECT_EQ(saved.find('\x1B'), std::string::npos);
}

#ifdef __linux__
// A history on a full file system: the run's files and exit code are as they would be, one line says
// why, and nothing of the copy stays.
TEST(CliHistoryTest, AFullDiskLeavesNothingAndSaysSoInOneLine) {
    const SmallFileSystem disk(ScratchPath("cli_history_tmpfs"));
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(disk.Error());
    const fs::path history = ScratchPath("cli_history_tmpfs") / "hist";
    const Installation installation("full", history.string());
    ASSERT_TRUE(disk.FillUp(8192));
    const Outcome run = installation.Run(1);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(Has(run.out, "10 arquivo(s) criado(s) com sucesso!")) << run.out;
    EXPECT_TRUE(run.err.starts_with("lrf-export: o hist\xC3\xB3rico n\xC3\xA3o p\xC3\xB4"
                                    "de ser gravado em " +
                                    history.string() + ": a c\xC3\xB3pia de "))
        << run.err;
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 1) << run.err;
    // The database's and the bimester's folders, empty.
    for (auto entry = fs::recursive_directory_iterator(history); entry != fs::recursive_directory_iterator();
         ++entry)
        EXPECT_TRUE(entry->is_directory() && entry.depth() < 2) << entry->path();
}
#endif

} // namespace
} // namespace lrf::test
