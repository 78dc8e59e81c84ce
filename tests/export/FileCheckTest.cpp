// The conferência on small real databases: a consistent one on which no check fires, and one case per
// check, each a few rows (or a file touched after the run) that make exactly that check fire.
#include "ExportFixture.h"

#include "database/Connection.h"
#include "export/base/ExportError.h"
#include "export/check/FileCheck.h"
#include "export/run/ExportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace fs = std::filesystem;

namespace lrf::test {
namespace {

// Both families of tables, as the accounting system has them, with the liquidations' view.
void CreateTables(tools::DatabaseWriter& db) {
    std::vector<std::string> ddl;
    for (const tools::SchemaTable& table : tools::KorvTables())
        ddl.push_back(tools::CreateTableSql(table.name));
    ddl.emplace_back(tools::kCreateViewLiq);
    for (const tools::SchemaTable& table : tools::KorvTables())
        ddl.push_back(tools::GrantSelectSql(table.name));
    ddl.push_back(tools::GrantSelectSql("VIEWLIQ"));
    db.ExecuteAll(ddl);
}

// Consistent data of entity 1 (ticked) and a little of entity 2 (not ticked), bimester 2 of 2024. Each
// revenue and deduction code has one item, and no health item has alterations, so these figures are the
// same whichever way a file sums shared codes or earlier changes; MendedSums covers those.
const std::vector<std::string> kConsistentRows = {
    "INSERT INTO TABEMPRESA VALUES (1, 'PREFEITURA')",
    "INSERT INTO TABEMPRESA VALUES (2, 'CAMARA')",
    "INSERT INTO CADCLI (CODCLI) VALUES (1)",
    "INSERT INTO RECORC VALUES ('9721.01.00', -100, 1)",
    "INSERT INTO RECDIS VALUES (1, '1112.01.00', 1000, 1)",
    "INSERT INTO RECDIS VALUES (2, '9721.01.00', -100, 1)",
    "INSERT INTO RECDIS VALUES (3, '1721.01.00', 500, 1)",
    "INSERT INTO RECDIS VALUES (4, '1113.00.00', 700, 2)",
    "INSERT INTO RECEIT VALUES (1, 100, '2024-03-05')",
    "INSERT INTO RECEIT VALUES (3, 200, '2024-03-06')",
    "INSERT INTO RECEIT VALUES (2, -40, '2024-03-07')", // the FUNDEB's 20% of its revenue, each month
    "INSERT INTO RECEIT VALUES (4, 999, '2024-03-07')",
    "INSERT INTO RECEIT VALUES (3, 100, '2024-04-09')",
    "INSERT INTO RECEIT VALUES (2, -20, '2024-04-09')",
    "INSERT INTO RECALP VALUES (1, 10, '2024-01-10')",
    "INSERT INTO DESDIS VALUES (1, '3.1.90.11.01', 1000, '10', '301', 'N', 1)",
    "INSERT INTO DESDIS VALUES (2, '3.3.90.39', 500, '04', '122', 'N', 1)",
    "INSERT INTO DESDIS VALUES (3, '3.3.90.39', 800, '04', '122', 'N', 2)",
    "INSERT INTO DESPES VALUES (1, 1, 100, '2024-03-05')",
    "INSERT INTO DESPES VALUES (2, 2, 50, '2024-04-02')",
    "INSERT INTO DESPES VALUES (3, 3, 900, '2024-04-02')",
    "INSERT INTO LIQUID VALUES (1, 80, '2024-03-20')",
    "INSERT INTO DESALD VALUES (2, 20, '2024-01-15')",
};

using FileEdit = void (*)(const fs::path& folder);

void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << path;
    bytes.replace(at, from.size(), to);
    WriteBytes(path, bytes);
}

struct CheckCase {
    const char* name;
    std::vector<std::string> rows; // statements run on the consistent data, each committed
    FileEdit edit = nullptr;       // a file touched after the run; then the folder is checked as it lies
    std::set<std::string> fired;   // the checks that fire
    const char* namedFile = "";    // the file the report names for the first of them
    const char* line = "";         // whole lines of the report
    const char* alsoLine = "";     // and others, elsewhere in it
};

void ReplaceAll(const fs::path& path, char from, char to) {
    std::string bytes = ReadBytes(path);
    std::ranges::replace(bytes, from, to);
    WriteBytes(path, bytes);
}

std::string FiredIds(const CheckReport& report) {
    std::set<std::string> ids;
    for (const CheckFinding& finding : report.findings)
        ids.insert(std::string(finding.id));
    std::string text;
    for (const std::string& id : ids)
        text += id + " ";
    return text;
}

CheckKind KindOf(const CheckReport& report, const std::string& id) {
    const auto it =
        std::ranges::find(report.checks, id, [](const CheckSummary& c) { return std::string(c.id); });
    EXPECT_NE(it, report.checks.end()) << id;
    return it == report.checks.end() ? CheckKind::Error : it->kind;
}

// The totals, the file table and the details count the same findings.
void ExpectCountsAgree(const CheckReport& report) {
    for (const CheckKind kind : {CheckKind::Error, CheckKind::Pending, CheckKind::Observation}) {
        const auto k = static_cast<std::size_t>(kind);
        int inTable = 0, inDetails = 0;
        for (const FileSummary& file : report.files)
            inTable += file.counts[k];
        inTable += static_cast<int>(std::ranges::count_if(
            report.findings, [&](const CheckFinding& f) { return f.kind == kind && f.fileName.isEmpty(); }));
        for (const CheckSummary& check : report.checks)
            if (check.kind == kind && check.result.endsWith(u')'))
                inDetails += check.result.section(u'(', 1).chopped(1).toInt();
        EXPECT_EQ(inTable, report.Count(kind)) << KindWord(kind).toStdString();
        EXPECT_EQ(inDetails, report.Count(kind)) << KindWord(kind).toStdString();
    }
    // Every cause is referred to by a finding, and every reference leads to a cause.
    std::set<int> referred;
    for (const CheckFinding& finding : report.findings)
        for (const int number : finding.causes) {
            EXPECT_GE(number, 1);
            EXPECT_LE(number, static_cast<int>(report.causes.size()));
            referred.insert(number);
        }
    EXPECT_EQ(referred.size(), report.causes.size());
}

// The report speaks of the accounting, never of its tables and columns.
void ExpectNoSchemaName(const std::string& text) {
    const auto word = [&](std::string_view name) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
            const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            const std::size_t end = at + name.size();
            const bool after = end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
            if (before && after && (at == 0 || text[at - 1] != '_'))
                return true;
        }
        return false;
    };
    for (const tools::SchemaTable& table : tools::KorvTables()) {
        EXPECT_FALSE(word(table.name)) << table.name << "\n" << text;
        for (const tools::SchemaColumn& column : table.columns)
            EXPECT_FALSE(word(column.name)) << column.name << "\n" << text;
    }
    for (const std::string_view name : {"VIEWLIQ", "NUMEMP", "(nula)", "00/000"})
        EXPECT_FALSE(word(name) || text.find(name) != std::string::npos) << name << "\n" << text;
}

// A folder whose KORV.FDB holds the consistent rows, then `rows` one at a time: a column added is there for
// the next.
fs::path FixtureFolder(const std::string& name, const std::vector<std::string>& rows) {
    const fs::path folder = ScratchPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto db = tools::DatabaseWriter::Create((folder / "KORV.FDB").string());
    CreateTables(db);
    db.ExecuteAll(kConsistentRows);
    for (const std::string& row : rows)
        db.Execute(row);
    return folder;
}

// Every file of bimester 2 of entity 1 (of two) into the folder's out/, with the conferência.
JobRequest CheckedRequest(const fs::path& folder) {
    JobRequest request;
    request.bimester = 2;
    request.entities = Selection({{1, "PREFEITURA"}, {2, "CAMARA"}}, {1});
    request.ticked.fill(true);
    request.folderText = QString::fromStdString((folder / "out").string() + "/");
    request.fiscalYear = u"2024"_qs;
    request.checkFiles = true;
    return request;
}

class FileCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FileCheckTest, FiresExactlyItsCheck) {
    const CheckCase& c = GetParam();
    const fs::path folder = FixtureFolder(std::string("filecheck_") + c.name, c.rows);
    TCRSQLConnection connection;
    OpenConnection(connection, folder / "KORV.FDB");
    TSQLClientDataSet cds1(&connection);
    const JobRequest request = CheckedRequest(folder);
    RecordingSink sink;
    ExportResult result = RunExport(request, connection, cds1, sink, RegionalSettings{});
    ASSERT_EQ(result.filesCreated, 10);
    ASSERT_TRUE(result.report);
    CheckReport report = *result.report;

    if (c.edit != nullptr) {
        c.edit(folder / "out");
        const CheckRequest check =
            CheckRequestFor(request, *ReferenceOf(request.bimester, request.fiscalYear));
        const TCRSQLConnection::Snapshot snapshot(connection);
        report = CheckFiles(check, connection, RegionalSettings{});
    }

    std::string expected;
    for (const std::string& id : c.fired)
        expected += id + " ";
    EXPECT_EQ(FiredIds(report), expected) << report.Text().toStdString();
    const std::string text = report.Text().toStdString();
    for (const char* lines : {c.line, c.alsoLine})
        if (*lines) {
            EXPECT_NE(text.find("\n" + std::string(lines) + "\n"), std::string::npos) << text;
        }
    // Whatever a file holds, the report carries no control byte of it, and goes on to its last check.
    EXPECT_EQ(
        std::ranges::count_if(text, [](char b) { return (b >= 0 && b < 0x20 && b != '\n') || b == 0x7F; }), 0)
        << text;
    EXPECT_NE(text.find("\nW08 "), std::string::npos) << text;
    ExpectCountsAgree(report);
    ExpectNoSchemaName(text);
    // A cause is told once, however many findings it explains.
    for (const CheckCause& cause : report.causes) {
        const std::string line = CauseLine(cause).toStdString();
        EXPECT_EQ(text.find(line), text.rfind(line)) << line;
    }
    if (c.fired.empty()) {
        EXPECT_NE(text.find("\nOs arquivos podem ser enviados.\n"), std::string::npos) << text;
        return;
    }
    const std::string id = *c.fired.begin();
    const CheckKind kind = KindOf(report, id);
    EXPECT_NE(text.find("\n" + id + " " + KindWord(kind).toStdString() + " ("), std::string::npos) << text;
    if (*c.namedFile) {
        EXPECT_NE(text.find("\n    " + std::string(c.namedFile) + ": "), std::string::npos) << text;
    }
    // The gravest kind fired decides the verdict.
    bool error = false, pending = false;
    for (const std::string& fired : c.fired) {
        error = error || KindOf(report, fired) == CheckKind::Error;
        pending = pending || KindOf(report, fired) == CheckKind::Pending;
    }
    EXPECT_EQ(report.Result(), error ? Verdict::NotSendable : pending ? Verdict::Pending : Verdict::Sendable);
    EXPECT_NE(text.find(error     ? "NÃO podem ser enviados"
                        : pending ? "mas ela tem"
                                  : "podem ser enviados; veja as"),
              std::string::npos)
        << text;
}

// Thirty-two commitments of one item, each liquidated past its amount.
std::vector<std::string> ManyOverLiquidated() {
    std::vector<std::string> rows;
    for (int key = 101; key <= 132; ++key) {
        rows.push_back("INSERT INTO DESPES VALUES (2, " + std::to_string(key) + ", 1, '2024-03-01')");
        rows.push_back("INSERT INTO LIQUID VALUES (" + std::to_string(key) + ", 3, '2024-03-02')");
    }
    return rows;
}

// Thirty-two commitments of one day on a budget item without a category.
std::vector<std::string> ManyLeftOut() {
    std::vector<std::string> rows = {"INSERT INTO DESDIS VALUES (9, NULL, 0, '04', '999', 'N', 1)",
                                     "INSERT INTO DESALD VALUES (9, 40, '2024-01-10')"};
    for (int key = 201; key <= 232; ++key)
        rows.push_back("INSERT INTO DESPES VALUES (9, " + std::to_string(key) + ", 1, '2024-03-01')");
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FileCheckTest,
    ::testing::Values(
        CheckCase{"Consistent", {}, nullptr, {}},
        // An allocation cut in the second month: DES_RZDA's alteration is negative by nature, no W08.
        CheckCase{"AllocationCut", {"INSERT INTO DESALD VALUES (2, -20, '2024-04-10')"}, nullptr, {}},
        // A revenue code shared with the entity not ticked, a second item of a deduction code, and a health
        // item changed in January: realised revenue covers the ticked entities, each deduction line its own
        // item, and the health statement's updated allocation every change up to the month's end.
        CheckCase{"MendedSums",
                  {"INSERT INTO RECDIS VALUES (5, '1112.01.00', 300, 2)",
                   "INSERT INTO RECEIT VALUES (5, 77, '2024-03-09')",
                   "INSERT INTO RECDIS VALUES (6, '9721.01.00', -10, 1)",
                   "INSERT INTO RECEIT VALUES (6, -3, '2024-03-09')",
                   "INSERT INTO RECEIT VALUES (3, 15, '2024-03-09')",
                   "INSERT INTO DESALD VALUES (1, 20, '2024-01-15')"},
                  nullptr,
                  {}},
        // A line end changed on disk.
        CheckCase{"E01",
                  {},
                  [](const fs::path& out) { ReplaceInFile(out / "DES_ORCD.TXT", ";\r\n", ";\n"); },
                  {"E01"},
                  "DES_ORCD.TXT"},
        CheckCase{"E01ByteOrderMark",
                  {},
                  [](const fs::path& out) {
                      WriteBytes(out / "REC_ORCD.TXT", "\xEF\xBB\xBF" + ReadBytes(out / "REC_ORCD.TXT"));
                  },
                  {"E01"},
                  "REC_ORCD.TXT"},
        CheckCase{
            "E01NegativeZero",
            {},
            [](const fs::path& out) { ReplaceInFile(out / "DSO_ORCD.TXT", "1.12;0,00;", "1.12;-0,00;"); },
            {"E01"},
            "DSO_ORCD.TXT"},
        // One amount typed with a point: one finding, and the amount is still compared as meant.
        CheckCase{"E01DecimalPoint",
                  {},
                  [](const fs::path& out) { ReplaceInFile(out / "REC_RZDA.TXT", "100,00", "100.00"); },
                  {"E01"},
                  "REC_RZDA.TXT",
                  "        separador decimal \".\" em vez de \",\" (1 linha(s), a primeira a linha 1)"},
        // A letter for a digit: E01 tells it, and E04 leaves the line out of its sums instead of
        // reading it as zero.
        CheckCase{"E01Typo",
                  {},
                  [](const fs::path& out) { ReplaceInFile(out / "REC_RZDA.TXT", "100,00", "10O,00"); },
                  {"E01"},
                  "REC_RZDA.TXT",
                  "    REC_RZDA.TXT: 1 linha(s) com valores ilegíveis não comparada(s) com a contabilidade "
                  "(veja E01)"},
        // A file written under regional settings with a decimal point: told once for the file.
        CheckCase{"E01PointFile",
                  {},
                  [](const fs::path& out) { ReplaceAll(out / "DFS_RZDA.TXT", ',', '.'); },
                  {"E01"},
                  "DFS_RZDA.TXT",
                  "    DFS_RZDA.TXT: 1 linha(s) fora do formato do arquivo"},
        // Fifteen whole digits, as a sum of NUMERIC(18,4) may give: read, and compared.
        CheckCase{
            "E04FifteenDigits",
            {},
            [](const fs::path& out) { ReplaceInFile(out / "REC_ORCD.TXT", "1000,00", "123456789012345,68"); },
            {"E04"},
            "REC_ORCD.TXT",
            "        1.1.1.2.01.00, receita orçada: arquivo 123.456.789.012.345,68, contabilidade 1.000,00"},
        // Amounts that add up beyond what the check can sum: a finding with its row, and the rest of the
        // report.
        CheckCase{
            "E01Overflow",
            {},
            [](const fs::path& out) {
                WriteBytes(out / "REC_ORCD.TXT",
                           "1.1.1.0.00.00;922337203685477,58;\r\n" + ReadBytes(out / "REC_ORCD.TXT"));
            },
            {"E01"},
            "REC_ORCD.TXT",
            "    REC_ORCD.TXT: linha 2: os valores do arquivo somam mais de 922.337.203.685.477,58, o maior "
            "total que a conferência soma; o arquivo não foi conferido depois dela"},
        // Bytes that would move a terminal's cursor or end a C string: shown escaped.
        CheckCase{"E04ControlBytes",
                  {},
                  [](const fs::path& out) {
                      ReplaceInFile(out / "REC_ORCD.TXT", "1.1.1.2.01.00;1000",
                                    std::string("1.1.1.2.01.00\x1B[2J\0\x7F;1000", 23));
                  },
                  {"E03", "E04"},
                  "REC_RZDA.TXT",
                  "        1.1.1.2.01.00\\x1B[2J\\x00\\x7F: está no arquivo e não na contabilidade"},
        // A field too many: one finding; the line's key still counts, its amounts are not compared.
        CheckCase{
            "E01FieldCount",
            {},
            [](const fs::path& out) { ReplaceInFile(out / "DSO_ORCD.TXT", "1.12;0,00;", "1.12;0,00;0,00;"); },
            {"E01"},
            "DSO_ORCD.TXT"},
        // A health line written twice: the sums still agree, the key does not stay unique.
        CheckCase{"E02",
                  {},
                  [](const fs::path& out) {
                      ReplaceInFile(out / "DSO_ORCD.TXT", "1.12;0,00;\r\n", "1.12;0,00;\r\n1.12;0,00;\r\n");
                  },
                  {"E02"},
                  "DSO_ORCD.TXT"},
        // A budget line removed from REC_ORCD: REC_RZDA keeps its code, and the database too.
        CheckCase{"E03",
                  {},
                  [](const fs::path& out) {
                      ReplaceInFile(out / "REC_ORCD.TXT", "1.1.1.2.01.00;1000,00;\r\n", "");
                  },
                  {"E03", "E04"},
                  "REC_RZDA.TXT"},
        // An amount one cent off, same length.
        CheckCase{"E04",
                  {},
                  [](const fs::path& out) { ReplaceInFile(out / "REC_RZDA.TXT", "100,00", "100,01"); },
                  {"E04"},
                  "REC_RZDA.TXT"},
        // An EXTRA 'S' item counts in the budget by category, not in the one by function.
        CheckCase{
            "W01",
            {"INSERT INTO DESDIS VALUES (9, '3.3.90.39', 40, '04', '122', 'S', 1)"},
            nullptr,
            {"W01"},
            "DFS_ORCD.TXT",
            "        DES_ORCD.TXT 1.540,00, DFS_ORCD.TXT 1.500,00, diferença 40,00\n"
            "        categoria 3.3.90.39, função 04/122: dotação 40,00 de fichas extraorçamentárias, só em "
            "DES_ORCD.TXT"},
        // Movements of an extra-budget item whose category has a line and whose pair has none: they reach
        // DES_RZDA only; being extra-budget, they are not told as left out of DFS_RZDA.
        CheckCase{
            "W01Execution",
            {"INSERT INTO DESDIS VALUES (9, '3.3.90.39', 0, '04', '999', 'S', 1)",
             "INSERT INTO DESPES VALUES (9, 9, 30, '2024-03-10')",
             "INSERT INTO DESALD VALUES (9, 30, '2024-01-10')"},
            nullptr,
            {"W01"},
            "DFS_RZDA.TXT",
            "        categoria 3.3.90.39, função 04/999: empenhado no bimestre 30,00, só em DES_RZDA.TXT",
            "        empenhado em março: DES_RZDA.TXT 130,00, DFS_RZDA.TXT 100,00, diferença 30,00"},
        // An extra-budget item (a withholding) of its own category and pair: its commitment rightly reaches
        // no file, and nothing is to be mended.
        CheckCase{"W02ExtraBudget",
                  {"INSERT INTO DESDIS VALUES (9, '3.3.90.30', 0, '04', '999', 'S', 1)",
                   "INSERT INTO DESPES VALUES (9, 9, 30, '2024-03-10')",
                   "INSERT INTO DESALD VALUES (9, 30, '2024-01-10')"},
                  nullptr,
                  {}},
        // A budget item without a category: its commitment reaches DES_RZDA nowhere, it leaves an empty code
        // there, and the execution by category falls short of the one by function. One cause, told once,
        // named by its entity, with the commitment to open; three checks refer to it.
        CheckCase{
            "W02",
            {"INSERT INTO DESDIS VALUES (9, NULL, 0, '04', '122', 'N', 1)",
             "INSERT INTO DESPES VALUES (9, 9, 30, '2024-03-10')"},
            nullptr,
            {"W01", "W02", "W09"},
            "DFS_RZDA.TXT",
            "  1. 1 - PREFEITURA: ficha 9 sem categoria econômica: dotação atualizada 0,00, empenhado no "
            "bimestre 30,00 em 1 empenho(s). Explica W01, W02, W09. Onde corrigir: no cadastro da ficha de "
            "despesa, informe a categoria econômica.\n"
            "        empenho 9 (número interno) de 10/03/2024: 30,00",
            "    DES_RZDA.TXT: empenhos do bimestre que não chegam ao arquivo: 30,00 (veja O que corrigir: "
            "1)\n"
            "        (sem categoria): 30,00"},
        // The same item where the installation keeps the flag as a wider CHAR, read back padded with
        // blanks: Firebird compares 'N  ' equal to 'N', and so must the cause.
        CheckCase{
            "W02PaddedExtraFlag",
            {"ALTER TABLE DESDIS ALTER EXTRA TYPE CHAR(3)",
             "INSERT INTO DESDIS VALUES (9, NULL, 0, '04', '122', 'N', 1)",
             "INSERT INTO DESPES VALUES (9, 9, 30, '2024-03-10')"},
            nullptr,
            {"W01", "W02", "W09"},
            "DFS_RZDA.TXT",
            "  1. 1 - PREFEITURA: ficha 9 sem categoria econômica: dotação atualizada 0,00, empenhado no "
            "bimestre 30,00 em 1 empenho(s). Explica W01, W02, W09. Onde corrigir: no cadastro da ficha "
            "de despesa, informe a categoria econômica.",
            "(sem categoria): fichas sem categoria econômica; em DES_RZDA.TXT elas dão uma só linha, de "
            "código vazio e com todos os valores zerados: o empenhado e o liquidado nelas não chegam ao "
            "TCE"},
        // More commitments than a cause lists: the first thirty by date and key, then how many more.
        CheckCase{"W02ManyCommitments",
                  ManyLeftOut(),
                  nullptr,
                  {"W01", "W02", "W09"},
                  "DFS_RZDA.TXT",
                  "        empenho 201 (número interno) de 01/03/2024: 1,00\n"
                  "        empenho 202 (número interno) de 01/03/2024: 1,00",
                  "        empenho 230 (número interno) de 01/03/2024: 1,00\n"
                  "        ... e mais 2 empenho(s)"},
        // Dates stored with their time: the sums left out and the cause are still told, with why the
        // commitments are not.
        CheckCase{
            "W02RowsRefused",
            {"ALTER TABLE DESPES ALTER DATAE TYPE TIMESTAMP",
             "INSERT INTO DESDIS VALUES (9, NULL, 0, '04', '122', 'N', 1)",
             "INSERT INTO DESPES VALUES (9, 9, 30, '2024-03-10')"},
            nullptr,
            {"W01", "W02", "W09"},
            "DFS_RZDA.TXT",
            "        (sem categoria): 30,00\n"
            "        o banco não deu os empenhos a abrir: arithmetic exception, numeric overflow, or string "
            "truncation -string right truncation -expected length 10, actual 24",
            "        o banco de dados não deu os empenhos a abrir: arithmetic exception, numeric overflow, "
            "or "
            "string truncation -string right truncation -expected length 10, actual 24"},
        // Liquidated beyond what was committed: the commitment is one cause, which the excess of its
        // category and that of its pair both refer to.
        CheckCase{
            "W03",
            {"INSERT INTO LIQUID VALUES (2, 60, '2024-04-20')"},
            nullptr,
            {"W03"},
            "DES_RZDA.TXT",
            "    DES_RZDA.TXT: execução do ano acima do empenho ou da dotação (veja O que corrigir: 1)\n"
            "        3.3.90.39: liquidado 60,00 acima do empenhado 50,00 (veja O que corrigir: 1)\n"
            "    DFS_RZDA.TXT: execução do ano acima do empenho ou da dotação (veja O que corrigir: 1)\n"
            "        04/122: liquidado 60,00 acima do empenhado 50,00 (veja O que corrigir: 1)",
            "  1. 1 - PREFEITURA: empenho 2 (número interno) de 02/04/2024, ficha 2: liquidado 60,00 acima "
            "do empenhado 50,00. Explica W03. Onde corrigir: nas liquidações do empenho (estorno) ou no "
            "empenho (reforço)."},
        // The same within the year before the bimester: January's commitment, February's liquidation.
        CheckCase{
            "W03_earlier_months",
            {"INSERT INTO DESPES VALUES (2, 7, 10, '2024-01-10')",
             "INSERT INTO LIQUID VALUES (7, 70, '2024-02-10')"},
            nullptr,
            {"W03"},
            "DES_RZDA.TXT",
            "        3.3.90.39: liquidado 70,00 acima do empenhado 60,00 (veja O que corrigir: 1)",
            "  1. 1 - PREFEITURA: empenho 7 (número interno) de 10/01/2024, ficha 2: liquidado 70,00 acima "
            "do empenhado 10,00. Explica W03. Onde corrigir: nas liquidações do empenho (estorno) ou no "
            "empenho (reforço)."},
        // More commitments than a finding lists: the first thirty are causes, the rest counted.
        CheckCase{
            "W03ManyCommitments",
            ManyOverLiquidated(),
            nullptr,
            {"W03"},
            "DES_RZDA.TXT",
            "        3.3.90.39: liquidado 96,00 acima do empenhado 82,00 (veja O que corrigir: 1, 2, 3, 4, "
            "5, "
            "6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, "
            "30)\n"
            "            ... e mais 2 empenho(s)",
            " 30. 1 - PREFEITURA: empenho 130 (número interno) de 01/03/2024, ficha 2: liquidado 3,00 acima "
            "do empenhado 1,00. Explica W03. Onde corrigir: nas liquidações do empenho (estorno) ou no "
            "empenho (reforço)."},
        // Committed beyond an item's updated allocation (500 and 20 in January): the item is one cause.
        CheckCase{
            "W03Allocation",
            {"INSERT INTO DESPES VALUES (2, 21, 600, '2024-03-10')"},
            nullptr,
            {"W03"},
            "DES_RZDA.TXT",
            "    DES_RZDA.TXT: execução do ano acima do empenho ou da dotação (veja O que corrigir: 1)\n"
            "        3.3.90.39: empenhado 650,00 acima da dotação atualizada 520,00 (veja O que corrigir: "
            "1)\n"
            "    DFS_RZDA.TXT: execução do ano acima do empenho ou da dotação (veja O que corrigir: 1)\n"
            "        04/122: empenhado 650,00 acima da dotação atualizada 520,00 (veja O que corrigir: 1)",
            "  1. 1 - PREFEITURA: ficha 2: empenhado no ano 650,00 acima da dotação atualizada 520,00. "
            "Explica W03. Onde corrigir: na dotação da ficha (crédito adicional) ou nos seus empenhos "
            "(anulação)."},
        // The category's allocation cut below its commitments on an item with none: no item passes its
        // own, so the largest commitments are named, the largest first.
        CheckCase{"W03WholeCategory",
                  {"INSERT INTO DESDIS VALUES (9, '3.3.90.39', 0, '04', '122', 'N', 1)",
                   "INSERT INTO DESALD VALUES (9, -500, '2024-02-01')",
                   "INSERT INTO DESPES VALUES (2, 22, 10, '2024-03-12')"},
                  nullptr,
                  {"W03"},
                  "DES_RZDA.TXT",
                  "    DES_RZDA.TXT: execução do ano acima do empenho ou da dotação\n"
                  "        3.3.90.39: empenhado 60,00 acima da dotação atualizada 20,00\n"
                  "            nenhuma ficha passa da sua dotação atualizada; os maiores empenhos:\n"
                  "            empenho 2 (número interno) de 02/04/2024, ficha 2 da entidade 1: 50,00\n"
                  "            empenho 22 (número interno) de 12/03/2024, ficha 2 da entidade 1: 10,00"},
        // Dates stored with their time, which the statements naming the commitments cannot shorten: the
        // excess is still told, with why its commitments are not, and no file loses its figures.
        CheckCase{"W03RowsRefused",
                  {"ALTER TABLE DESPES ALTER DATAE TYPE TIMESTAMP",
                   "INSERT INTO LIQUID VALUES (2, 60, '2024-04-20')"},
                  nullptr,
                  {"W03"},
                  "DES_RZDA.TXT",
                  "        3.3.90.39: liquidado 60,00 acima do empenhado 50,00\n"
                  "        o banco não deu os empenhos e as fichas a abrir: arithmetic exception, numeric "
                  "overflow, or "
                  "string truncation -string right truncation -expected length 10, actual 24"},
        // Where the installation numbers its commitments, the number is the one the accountant searches by.
        CheckCase{
            "W03Numbered",
            {"ALTER TABLE DESPES ADD NUMEMP INTEGER", "UPDATE DESPES SET NUMEMP = PKEMP + 1000",
             "INSERT INTO LIQUID VALUES (2, 60, '2024-04-20')"},
            nullptr,
            {"W03"},
            "DES_RZDA.TXT",
            "  1. 1 - PREFEITURA: empenho 1002 de 02/04/2024, ficha 2: liquidado 60,00 acima do empenhado "
            "50,00. Explica W03. Onde corrigir: nas liquidações do empenho (estorno) ou no empenho "
            "(reforço)."},
        // A deduction larger than its revenue (1721.01.00) in the first month.
        CheckCase{
            "W04", {"INSERT INTO RECEIT VALUES (2, -300, '2024-03-08')"}, nullptr, {"W04"}, "DED_RZDA.TXT"},
        // A base revenue of the FUNDEB (its deduction code is budgeted) received in April without a
        // deduction: named with its month, amounts and postings.
        CheckCase{
            "W10NoDeduction",
            {"INSERT INTO RECDIS VALUES (9, '1721.01.05', 100, 1)",
             "INSERT INTO RECDIS VALUES (10, '9721.01.05', -20, 1)",
             "INSERT INTO RECEIT VALUES (9, 300, '2024-04-15')"},
            nullptr,
            {"W10"},
            "DED_RZDA.TXT",
            "  1. 1 - PREFEITURA: receita 1.7.2.1.01.05 de abril: 300,00 sem dedução para o FUNDEB "
            "(9.7.2.1.01.05); os 20% são 60,00. Explica W10. Onde corrigir: nos lançamentos da dedução "
            "9.7.2.1.01.05 de abril: 20% de cada lançamento da receita 1.7.2.1.01.05, na sua data.\n"
            "        receita 1.7.2.1.01.05: lançamento de 15/04/2024 na ficha 9: 300,00",
            "    DED_RZDA.TXT: dedução para o FUNDEB diferente de 20% da receita no mês: 1 caso(s) (veja "
            "O que corrigir: 1)"},
        // A deduction off its share: the postings of the month on both codes, the deduction positive as the
        // file writes it.
        CheckCase{
            "W10OffShare",
            {"INSERT INTO RECEIT VALUES (2, -5, '2024-04-20')"},
            nullptr,
            {"W10"},
            "DED_RZDA.TXT",
            "  1. 1 - PREFEITURA: dedução para o FUNDEB 9.7.2.1.01.00 de abril: 25,00, 25,00% da receita "
            "1.7.2.1.01.00 do mês, 100,00; os 20% são 20,00: deduzido a mais 5,00. Explica W10. Onde "
            "corrigir: nos lançamentos da dedução 9.7.2.1.01.00 de abril: 20% de cada lançamento da "
            "receita 1.7.2.1.01.00, na sua data.\n"
            "        receita 1.7.2.1.01.00: lançamento de 09/04/2024 na ficha 3: 100,00\n"
            "        dedução 9.7.2.1.01.00: lançamento de 09/04/2024 na ficha 2: 20,00\n"
            "        dedução 9.7.2.1.01.00: lançamento de 20/04/2024 na ficha 2: 5,00"},
        // Postings kept with their time of day: the month's postings are still listed under the cause.
        CheckCase{"W10DatesWithTime",
                  {"ALTER TABLE RECEIT ALTER DTLAN TYPE TIMESTAMP",
                   "INSERT INTO RECEIT VALUES (2, -5, '2024-04-20 10:30:00')"},
                  nullptr,
                  {"W10"},
                  "DED_RZDA.TXT",
                  "        dedução 9.7.2.1.01.00: lançamento de 20/04/2024 na ficha 2: 5,00"},
        // Each of three receipts deducted at 20% rounded to the cent: 6,00 of 30,03 is within the rounding
        // of three postings (a cent and a half); 5,98 in one posting is not.
        CheckCase{"W10WithinRounding",
                  {"INSERT INTO RECDIS VALUES (9, '1722.01.01', 0, 1)",
                   "INSERT INTO RECDIS VALUES (10, '9722.01.01', 0, 1)",
                   "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-02')",
                   "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-12')",
                   "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-22')",
                   "INSERT INTO RECEIT VALUES (10, -2, '2024-04-02')",
                   "INSERT INTO RECEIT VALUES (10, -2, '2024-04-12')",
                   "INSERT INTO RECEIT VALUES (10, -2, '2024-04-22')"},
                  nullptr,
                  {}},
        CheckCase{
            "W10BeyondRounding",
            {"INSERT INTO RECDIS VALUES (9, '1722.01.01', 0, 1)",
             "INSERT INTO RECDIS VALUES (10, '9722.01.01', 0, 1)",
             "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-02')",
             "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-12')",
             "INSERT INTO RECEIT VALUES (9, 10.01, '2024-04-22')",
             "INSERT INTO RECEIT VALUES (10, -5.98, '2024-04-22')"},
            nullptr,
            {"W10"},
            "DED_RZDA.TXT",
            "  1. 1 - PREFEITURA: dedução para o FUNDEB 9.7.2.2.01.01 de abril: 5,98, 19,91% da receita "
            "1.7.2.2.01.01 do mês, 30,03; os 20% são 6,01: deduzido a menos 0,03. Explica W10. Onde "
            "corrigir: nos lançamentos da dedução 9.7.2.2.01.01 de abril: 20% de cada lançamento da "
            "receita 1.7.2.2.01.01, na sua data."},
        // A base revenue received in January and March, and not in April: an observação.
        CheckCase{"W11",
                  {"INSERT INTO RECDIS VALUES (9, '1721.01.05', 0, 1)",
                   "INSERT INTO RECDIS VALUES (10, '9721.01.05', 0, 1)",
                   "INSERT INTO RECEIT VALUES (9, 50, '2024-01-10')",
                   "INSERT INTO RECEIT VALUES (10, -10, '2024-01-10')",
                   "INSERT INTO RECEIT VALUES (9, 50, '2024-03-10')",
                   "INSERT INTO RECEIT VALUES (10, -10, '2024-03-10')"},
                  nullptr,
                  {"W11"},
                  "REC_RZDA.TXT",
                  "        1 - PREFEITURA: receita 1.7.2.1.01.05 sem lançamento em abril; de janeiro até lá, "
                  "100,00 em 2 mês(es)"},
        // The health budget takes an EXTRA 'S' item of function 10; an item without category keeps the two
        // budget totals equal.
        CheckCase{"W05",
                  {"INSERT INTO DESDIS VALUES (9, '3.1.90.11.02', 100, '10', '301', 'S', 1)",
                   "INSERT INTO DESDIS VALUES (10, NULL, 100, '04', '122', 'N', 1)"},
                  nullptr,
                  {"W05", "W09"},
                  "DSO_ORCD.TXT",
                  "    DES_RZDA.TXT: linha(s) com o código vazio (veja O que corrigir: 1)",
                  "        DFS_ORCD.TXT, função 10: 1.000,00\n"
                  "        categoria 3.1.90.11.02, função 10/301: dotação 100,00 de fichas "
                  "extraorçamentárias, fora "
                  "de DFS_ORCD.TXT"},
        // An item without function: the category to open is named under the empty code's lines.
        CheckCase{
            "W09NoFunction",
            {"INSERT INTO DESDIS VALUES (9, '3.3.90.39', 0, NULL, NULL, 'N', 1)"},
            nullptr,
            {"W09"},
            "DFS_ORCD.TXT",
            "    DFS_ORCD.TXT: linha(s) com o código vazio (veja O que corrigir: 1)\n"
            "        linha 1",
            "  1. 1 - PREFEITURA: ficha 9 sem função e subfunção: dotação atualizada 0,00. Explica W09. "
            "Onde corrigir: no cadastro da ficha de despesa, informe a função e a subfunção."},
        CheckCase{"W06",
                  {"INSERT INTO RECDIS VALUES (9, '9111.00.00', 0, 1)",
                   "INSERT INTO RECEIT VALUES (9, 5, '2024-04-10')"},
                  nullptr,
                  {"W06"}},
        // Two stored codes that differ only after the tenth character.
        CheckCase{
            "W07", {"INSERT INTO RECDIS VALUES (9, '1112.01.0099', 0, 1)"}, nullptr, {"W07"}, "REC_ORCD.TXT"},
        CheckCase{"W08",
                  {"INSERT INTO RECDIS VALUES (9, '1114.00.00', -50, 1)"},
                  nullptr,
                  {"W08"},
                  "REC_ORCD.TXT"}),
    [](const ::testing::TestParamInfo<CheckCase>& testCase) { return std::string(testCase.param.name); });

// The verdict says which bimesters already sent to resend, and whether this one may go.
struct VerdictCase {
    const char* name;
    std::vector<int> resend; // each with one changed line
    int retification;        // this bimester, already sent, with one changed line
    bool ownPending;         // a pendência of this bimester, from one cause
    const char* verdict;
};

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, SaysWhatToSendAndWhatToResend) {
    using namespace Qt::StringLiterals;
    const VerdictCase& c = GetParam();
    CheckReport report;
    report.files.emplace_back();
    report.resend = c.resend;
    report.retification = c.retification;
    for (std::size_t k = 0; k < c.resend.size() + (c.retification > 0 ? 1 : 0); ++k) {
        report.findings.push_back({"R01", CheckKind::Pending, {}, u"linha que mudou"_s, {}, {1}});
        report.causes.push_back({1, {}, u"linha que mudou"_s, u"reenvie"_s, {}, {"R01"}, {}});
    }
    if (c.ownPending) {
        report.findings.push_back({"W10", CheckKind::Pending, u"DED_RZDA.TXT"_s, u"dedução"_s, {}, {2}});
        report.causes.push_back({2, {}, u"dedução"_s, u"nos lançamentos"_s, {}, {"W10"}, {}});
    }
    EXPECT_EQ(report.Result(), Verdict::Pending);
    EXPECT_EQ(report.VerdictText().toStdString(), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictTest,
    ::testing::Values(
        VerdictCase{"OnlyAnEarlierBimester",
                    {1},
                    0,
                    false,
                    "Os arquivos deste bimestre podem ser enviados; mas o 1º bimestre, já enviado, mudou na "
                    "contabilidade: reenvie-o ao TCE (retificação)."},
        VerdictCase{
            "TwoEarlierAndThisOne",
            {1, 2},
            0,
            true,
            "Os arquivos conferem com a contabilidade, mas ela tem 1 pendência(s) que o TCE deve apontar "
            "(1 causa(s) a corrigir, em O que corrigir): corrija-as e exporte de novo antes de enviar; e "
            "os bimestres 1º e 2º, já enviados, mudaram na contabilidade: reenvie-os ao TCE "
            "(retificação)."},
        VerdictCase{
            "OnlyThisOne",
            {},
            0,
            true,
            "Os arquivos conferem com a contabilidade, mas ela tem 1 pendência(s) que o TCE deve apontar "
            "(1 causa(s) a corrigir, em O que corrigir): corrija-as e exporte de novo antes de "
            "enviar."},
        // Re-exported after it was sent: the differences are what its retificação corrects.
        VerdictCase{"ARetification",
                    {},
                    2,
                    false,
                    "Os arquivos deste bimestre podem ser enviados; estes arquivos diferem da cópia do 2º "
                    "bimestre já enviada (veja O que corrigir): enviá-los é uma retificação."},
        VerdictCase{"ARetificationWithAnEarlierBimesterAndItsOwnPendencia",
                    {1},
                    2,
                    true,
                    "Os arquivos conferem com a contabilidade, mas ela tem 1 pendência(s) que o TCE deve "
                    "apontar (1 causa(s) a corrigir, em O que corrigir): corrija-as e exporte de novo antes "
                    "de enviar; e o 1º bimestre, já enviado, mudou na contabilidade: reenvie-o ao TCE "
                    "(retificação); e estes arquivos diferem da cópia do 2º bimestre já enviada (veja O que "
                    "corrigir): enviá-los é uma retificação."}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The consistent data written to `folder`/KORV.FDB and exported, all files ticked, to `folder`/out.
struct ConsistentRun {
    explicit ConsistentRun(const std::string& name, bool checkFiles) : folder(ScratchPath(name)) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        {
            auto db = tools::DatabaseWriter::Create((folder / "KORV.FDB").string());
            CreateTables(db);
            db.ExecuteAll(kConsistentRows);
        }
        OpenConnection(connection, folder / "KORV.FDB");
        request.bimester = 2;
        request.ticked.fill(true);
        request.folderText = QString::fromStdString((folder / "out").string() + "/");
        request.fiscalYear = u"2024"_qs;
        request.checkFiles = checkFiles;
        RecordingSink sink;
        TSQLClientDataSet cds1(&connection);
        result = RunExport(request, connection, cds1, sink, RegionalSettings{});
    }

    fs::path folder;
    TCRSQLConnection connection;
    JobRequest request;
    ExportResult result;
};

// After a run, the file on disk is compared with the bytes the run wrote: a change that keeps the form
// of every line is still caught.
// Receipts dated as text, whose month the database cannot take: compared as text with the bimester's
// dates they would match none, and the files would say nothing was received. The run stops at the first
// file that reads them, naming it and the database's reason, and leaves no file of them behind.
TEST(FileCheckAfterRun, ReceiptsDatedAsTextStopTheRunInsteadOfSummingNothing) {
    const fs::path folder = FixtureFolder("filecheck_receipts_dated_as_text",
                                          {"ALTER TABLE RECEIT ALTER DTLAN TYPE VARCHAR(30)"});
    TCRSQLConnection connection;
    OpenConnection(connection, folder / "KORV.FDB");
    TSQLClientDataSet cds1(&connection);
    const JobRequest request = CheckedRequest(folder);
    RecordingSink sink;
    try {
        RunExport(request, connection, cds1, sink, RegionalSettings{});
        FAIL() << "the run wrote files from receipts dated as text";
    } catch (const StatementError& error) {
        EXPECT_EQ(error.FileName(), "DED_RZDA.TXT");
        EXPECT_NE(std::string(error.what()).find("EXTRACT"), std::string::npos) << error.what();
    }
    for (const char* name : {"DED_RZDA.TXT", "REC_RZDA.TXT"})
        EXPECT_FALSE(fs::exists(folder / "out" / name)) << name;
}

TEST(FileCheckAfterRun, BytesChangedOnDiskAreNotWhatTheRunWrote) {
    ConsistentRun run("filecheck_afterrun", true);
    const fs::path& folder = run.folder;
    const JobRequest& request = run.request;
    const ExportResult& result = run.result;
    TCRSQLConnection& connection = run.connection;
    ASSERT_TRUE(result.report);
    EXPECT_EQ(result.report->Errors(), 0) << result.report->Text().toStdString();

    // The same lines in another order: same size, same keys and sums, other bytes.
    const std::string bytes = ReadBytes(folder / "out" / "REC_ORCD.TXT");
    const std::size_t second = bytes.find("\r\n") + 2;
    WriteBytes(folder / "out" / "REC_ORCD.TXT", bytes.substr(second) + bytes.substr(0, second));

    const CheckRequest check =
        CheckRequestFor(request, *ReferenceOf(request.bimester, request.fiscalYear), result.written);
    const TCRSQLConnection::Snapshot snapshot(connection);
    const CheckReport report = CheckFiles(check, connection, RegionalSettings{});
    const std::string text = report.Text().toStdString();
    EXPECT_NE(text.find("REC_ORCD.TXT: o conteúdo do arquivo na pasta não é o que a execução gravou"),
              std::string::npos)
        << text;
    EXPECT_EQ(report.Errors(), 1) << text;
}

// Each step that writes a file points at its card, and the card is the one source of the file: a well
// formed layout whose every field names a column its statements give (a misspelt one fails the run), and
// lines with as many fields as the layout says, as the conferência reads them back.
TEST(FileCards, EveryCardWritesTheLinesItsLayoutSays) {
    const ConsistentRun run("filecheck_layout", false);
    const fs::path& folder = run.folder;
    ASSERT_EQ(run.result.filesCreated, 10);
    std::set<std::string_view> names;
    for (const OutputFile& file : kOutputFiles) {
        if (file.card == nullptr)
            continue;
        const FileCard& card = *file.card;
        SCOPED_TRACE(std::string(card.fileName));
        EXPECT_TRUE(card.layout.WellFormed());
        EXPECT_TRUE(card.fileName.ends_with(".TXT"));
        EXPECT_TRUE(names.insert(card.fileName).second);
        EXPECT_EQ(card.HasSums(), !card.sums.keys.empty());
        // Every sum the card reads is a column its layout writes.
        for (const MovementSum& sum : card.sums.movements)
            for (const std::string_view month : {sum.month1, sum.month2})
                EXPECT_TRUE(std::ranges::any_of(card.layout.fields, [&](const Field& field) {
                    return field.column == month;
                })) << month;
        const std::string bytes = ReadBytes(folder / "out" / card.fileName);
        EXPECT_FALSE(bytes.empty());
        for (std::size_t from = 0; from < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", from);
            ASSERT_NE(end, std::string::npos);
            const std::string line = bytes.substr(from, end - from);
            EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(line, ';')), card.layout.FieldCount())
                << line;
            EXPECT_TRUE(line.ends_with(';')) << line;
            from = end + 2;
        }
    }
    EXPECT_EQ(names.size(), kFileCount);
}

} // namespace
} // namespace lrf::test
