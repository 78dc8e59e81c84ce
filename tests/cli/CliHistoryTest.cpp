// The history of runs and the re-check of the bimesters already sent, on copies of the sample
// installation: each test keeps its runs in a Pasta_Historico of its own.
#include "ExportFixture.h"
#include "ExportTool.h"
#include "export/base/RecordConventions.h"

#include <QProcess>
#include <gtest/gtest.h>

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
    Outcome Run(int bimester, std::vector<std::string> more = {}) const {
        std::vector<std::string> arguments{
            "--bimestre", std::to_string(bimester),
            "--saida",    (folder / ("out" + std::to_string(bimester))).string(),
            "--ini",      ini.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunExportTool(arguments);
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

void EditKeptCopy(const Installation& installation) {
    for (const auto& entry : fs::recursive_directory_iterator(installation.history))
        if (entry.path().filename() == "DES_RZDA.TXT") {
            std::string bytes = ReadBytes(entry.path());
            bytes[bytes.size() - 4] = bytes[bytes.size() - 4] == '1' ? '2' : '1';
            WriteBytes(entry.path(), bytes);
        }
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
     {"\nR01 OK  ", "\nR02 OK  "},
     {"sem c\xC3\xB3pia"}},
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
    const Outcome second = installation.Run(2, c.secondRun);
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
    EXPECT_TRUE(newest.starts_with("1\xC2\xBA ") && newest.ends_with("(a que conta como enviada)"))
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

} // namespace
} // namespace lrf::test
