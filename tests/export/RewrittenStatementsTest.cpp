// The files as the program writes them against the files of the statements that define them, byte for
// byte: on the suite's fixture databases, on a database built to trip a rewrite (NULLs everywhere,
// movements of missing items, duplicate keys, codes that differ only by trailing blanks, several CADCLI
// rows), and on a sample installation at scale 10, for every bimester and four entity selections. And
// the re-check's derivation of several bimesters at once against each bimester's own run.
#include "ExpenseFixture.h"
#include "ExportFixture.h"

#include "bench/definitions/FileDefinitions.h"
#include "bench/definitions/PerFileSums.h"
#include "export/check/reading/Reading.h"
#include "export/files/DeductionFiles.h"
#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/HealthStatements.h"
#include "export/files/ItemMovements.h"
#include "export/files/RevenueFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace lrf {
namespace {

// The five generators whose output is checked against their definitions. For each of them
// DefinitionOf must return another card, which the parameterized test asserts before it compares
// anything.
const FileCard* const kRewritten[] = {&kDedRzda, &kDesRzda, &kDfsRzda, &kDsaOrcd, &kRecRzda};

// Creates the ten tables and then the VIEWLIQ view, each followed by its SELECT grant. With
// numericFunctions the FUNCAO and SUBFUNCAO columns are declared SMALLINT. Otherwise
// CreateTableSql chooses their type, and the adversarial values "04" and "4" go in under that
// type.
void CreateAllTables(tools::DatabaseWriter& db, bool numericFunctions) {
    const tools::TableOptions numbers{.types = {{"FUNCAO", "SMALLINT"}, {"SUBFUNCAO", "SMALLINT"}}};
    std::vector<std::string> ddl;
    for (const char* table : {"TABEMPRESA", "RECORC", "RECDIS", "RECEIT", "RECALP", "DESDIS", "DESPES",
                              "LIQUID", "DESALD", "CADCLI"}) {
        ddl.push_back(tools::CreateTableSql(table, numericFunctions ? numbers : tools::TableOptions{}));
        ddl.push_back(tools::GrantSelectSql(table));
    }
    ddl.emplace_back(tools::kCreateViewLiq);
    ddl.push_back(tools::GrantSelectSql("VIEWLIQ"));
    // The statements run in the order they were pushed, so every grant follows the table or view
    // it names.
    db.ExecuteAll(ddl);
}

// Each row is a trap for a rewrite; the tables have no keys, so duplicates go in as they are.
void FillAdversarialRows(tools::DatabaseWriter& db) {
    // Only entities 1 to 5 exist. Ticking 5 and ticking 50 therefore select the same rows, and any
    // difference between those cases can come only from the clause text.
    std::vector<tools::Row> entities;
    for (int k = 1; k <= 5; ++k)
        entities.push_back({std::to_string(k), "ENTIDADE " + std::to_string(k)});
    db.ExecuteRows("INSERT INTO TABEMPRESA VALUES (?, ?)", entities);
    // Codes whose first character is '9' are dropped by the REC statements' SUBSTRING test and
    // picked up by DED's LIKE '97%'. So the 9721 and 9722 rows feed only the deduction files,
    // while "1113" feeds only the revenue ones. A NULL CODRE satisfies neither condition.
    db.ExecuteRows("INSERT INTO RECDIS (FICHA, CODRE, TOTOR, EMPRESA) VALUES (?, ?, ?, ?)",
                   {
                       {"1", "1112.01.00", "100", "1"},
                       {"2", "1112.01.00 ", "50", "2"},  // the same code but for a trailing blank
                       {"3", "1112.01.00  ", "25", "1"}, // and two, in the same entity
                       {"1", "1112.02.00", "10", "1"},   // a FICHA twice, with another code
                       {"4", std::nullopt, "5", "1"},
                       {"5", "9721.01.00", "-30", "1"},
                       {"5", "9721.01.00", "-30", "1"}, // a row twice
                       {"6", "9721.01.00 ", std::nullopt, "3"},
                       {"7", "9722", "-1", "2"},
                       {"8", "1113", std::nullopt, "4"},
                   });
    // The dates sit on the bimester edges. 2024-01-31 and 2024-02-29 close the first bimester,
    // 2024-03-31 and 2024-04-01 fall on either side of the month boundary inside the second, and
    // 2024-12-31 ends the sixth. FICHA 99 and a NULL FICHA join no RECDIS row. A NULL VAREC is
    // ignored by SUM, and a NULL DTLAN fails every date test.
    db.ExecuteRows("INSERT INTO RECEIT (FICHA, VAREC, DTLAN) VALUES (?, ?, ?)",
                   {
                       {"1", "10", "2024-03-05"},
                       {"1", std::nullopt, "2024-03-06"},
                       {"1", "5", std::nullopt},
                       {"2", "7", "2024-04-01"},
                       {"3", "1", "2024-01-31"},
                       {"99", "1000", "2024-03-03"}, // no such item
                       {"5", "-3", "2024-03-31"},
                       {"6", "-2", "2024-05-01"},
                       {"7", "-4", "2024-02-29"},
                       {std::nullopt, "9", "2024-03-03"},
                       {"8", "2.5", "2024-12-31"},
                       {"4", "6", "2024-07-01"},
                   });
    // RECALP postings are summed up to each month's end with no lower bound. The January rows
    // therefore still count in every later bimester, and 2024-06-30 is the last day of the third.
    db.ExecuteRows("INSERT INTO RECALP (FICHA, VALOR, DTLAN) VALUES (?, ?, ?)",
                   {
                       {"1", "3", "2024-01-01"},
                       {"2", std::nullopt, "2024-03-01"},
                       {"3", "2", std::nullopt},
                       {"99", "500", "2024-01-01"},
                       {"5", "-1", "2024-04-30"},
                       {"6", "-7", "2024-06-30"},
                       {std::nullopt, "1", "2024-03-01"},
                       {"8", "4", "2024-09-09"},
                   });
    // Rows with EXTRA 'S' or NULL are left out wherever a statement tests EXTRA='N'. FUNCAO "04"
    // beside "4", and a NULL FUNCAO or SUBFUNCAO, exercise the DFS grouping and the
    // E.FUNCAO=F.FUNCAO matches, which a NULL never satisfies. Entity 5 appears only in this
    // table.
    db.ExecuteRows("INSERT INTO DESDIS (FICHA, CATEC, DOTAC, FUNCAO, SUBFUNCAO, EXTRA, EMPRESA) VALUES (?, "
                   "?, ?, ?, ?, ?, ?)",
                   {
                       {"1", "3.1.90.04.01", "100", "10", "301", "N", "1"},
                       {"2", "3.1.90.04.01 ", "50", "10", "301", "N", "2"}, // trailing blank
                       {"3", "3.1.90.04.01", "30", "10", "301", "S", "1"},
                       {"1", "3.3.90.39", "20", "04", "122", "N", "1"}, // a FICHA twice
                       {"4", std::nullopt, "10", "10", "302", "N", "1"},
                       {"5", "4.4.90.52", std::nullopt, std::nullopt, "302", "N", "1"},
                       {"6", "3.1.90.01", "40", "10", std::nullopt, "N", "3"},
                       {"7", "3.2.90.01", "5", "10", "301", "N", "4"},
                       {"8", "4.6.90.71", "1", "10", "303", "S", "5"},
                       {"9", "3.1.90.04.01  ", "7", "10", "301", "N", "1"}, // two blanks, same entity
                       {"10", "3.3.90.39", "0", "4", "122", "N", "2"},
                       {"11", "3.1.90.16", "3", "10", "301", std::nullopt, "1"},
                   });
    // PKEMP 1 is given to two commitments, so a VIEWLIQ row with PKEMP 1 joins both DESPES rows
    // through G.PKEMP = D.PKEMP. FICHA 2 gets 20 and 50, both dated in April.
    db.ExecuteRows("INSERT INTO DESPES (FICHA, PKEMP, VADEM, DATAE) VALUES (?, ?, ?, ?)",
                   {
                       {"1", "1", "10", "2024-03-05"},
                       {"1", "2", std::nullopt, "2024-03-06"},
                       {"2", "3", "20", "2024-04-30"},
                       {"3", "4", "30", "2024-03-01"},
                       {"99", "5", "1000", "2024-03-10"},
                       {"4", "6", "5", "2024-04-10"},
                       {"5", "7", "6", "2024-03-15"},
                       {"6", "8", "7", std::nullopt},
                       {"7", "9", "8", "2024-02-29"},
                       {"8", "10", "9", "2024-05-01"},
                       {"1", "11", "2", "2024-03-05"},
                       {std::nullopt, "12", "3", "2024-03-05"},
                       {"9", "13", "4", "2024-03-20"},
                       {"2", "1", "50", "2024-04-01"}, // PKEMP 1 twice
                       {"11", "14", "1.25", "2024-11-30"},
                   });
    // PKEMP 77 and the NULL PKEMP reach no commitment. PKEMP 6 leads to FICHA 4, whose CATEC is
    // NULL. PKEMP 13 leads to FICHA 9, whose code carries two trailing blanks.
    db.ExecuteRows("INSERT INTO LIQUID (PKEMP, VALOR, DATA) VALUES (?, ?, ?)",
                   {
                       {"1", "10", "2024-03-31"},
                       {"3", "20", "2024-04-01"},
                       {"4", std::nullopt, "2024-03-02"},
                       {"5", "100", "2024-03-11"},
                       {"77", "50", "2024-03-01"}, // no such commitment
                       {"7", "6", std::nullopt},
                       {"9", "8", "2024-03-01"},
                       {"12", "3", "2024-03-06"},
                       {"13", "4", "2024-04-15"},
                       {"6", "7", "2024-03-20"},
                       {std::nullopt, "2", "2024-03-02"},
                       {"14", "1", "2024-12-01"},
                   });
    // The changes fall on items with a trailing-blank code (FICHA 2), with a NULL CATEC (FICHA 4)
    // and with a NULL date, and FICHA 99 matches no item.
    db.ExecuteRows("INSERT INTO DESALD (FICHA, VALOR, DTLAN) VALUES (?, ?, ?)",
                   {
                       {"1", "5", "2024-01-10"},
                       {"2", "-3", "2024-03-31"},
                       {"3", "2", "2024-04-30"},
                       {"99", "9", "2024-03-01"},
                       {"4", std::nullopt, "2024-03-02"},
                       {"6", "4", std::nullopt},
                       {"7", "1", "2024-02-01"},
                       {"9", "2", "2024-06-15"},
                       {std::nullopt, "3", "2024-03-01"},
                       {"11", "8", "2024-10-10"},
                   });
    // The DSA statements select every line once per CADCLI row, so three rows give three identical
    // copies of each line. UNION folds those copies into one, and the test asks the rewritten
    // generator to give the same single line.
    db.ExecuteRows("INSERT INTO CADCLI (CODCLI, NOME) VALUES (?, ?)",
                   {{"1", "CLIENTE"}, {"2", "CLIENTE"}, {"3", "OUTRO"}});
}

// The file path of a database and the year its rows are dated in, which PeriodOfBimester turns
// into the dates of a bimester.
struct Database {
    std::string path;
    QString year;
};

// Built once per run of the program; the sample is made by the built korv-sample.
const std::map<std::string, Database>& Databases() {
    // A function-local static: the lambda runs once, on the first call, and every test then shares
    // the map. A database that cannot be made leaves no entry. The missing entry is reported by
    // the ASSERT_NE in each case and by the size check in the fixture test.
    static const std::map<std::string, Database> databases = [] {
        std::map<std::string, Database> made;
        {
            const auto path = test::ScratchPath("rewritten_revenue.fdb");
            auto db = test::CreateRevenueTables(path, "NUMERIC(18,4)");
            test::CreateExpenseTables(db, false); // empty, no CADCLI row
            test::FillRevenueRows(db);
            made["Revenue"] = {path.string(), QStringLiteral("2024")};
        }
        {
            const auto path = test::ScratchPath("rewritten_expense.fdb");
            // The scratch file of an earlier run is removed first, so each run builds the database
            // anew from the rows below.
            std::filesystem::remove(path);
            auto db = tools::DatabaseWriter::Create(path.string());
            CreateAllTables(db, true); // no revenue row
            test::FillExpenseRows(db, 1);
            made["Expense"] = {path.string(), QStringLiteral("2010")};
        }
        {
            const auto path = test::ScratchPath("rewritten_adversarial.fdb");
            std::filesystem::remove(path);
            auto db = tools::DatabaseWriter::Create(path.string());
            CreateAllTables(db, false);
            FillAdversarialRows(db);
            made["Adversarial"] = {path.string(), QStringLiteral("2024")};
        }
        {
            const auto folder = test::ScratchPath("rewritten_sample10");
            std::filesystem::remove_all(folder);
            // LRF_BIN_DIR is a string literal joined to the quote at compile time. The sample
            // program's output is discarded.
            const std::string command = "\"" LRF_BIN_DIR "/korv-sample\" --dir \"" + folder.string() +
                                        "\" --ano 2024 --scale 10 >/dev/null 2>&1";
            // Only a zero exit status counts as made. The folder is then searched recursively for
            // a ".FDB" extension, compared case-sensitively. If several such files are found, the
            // last one visited wins.
            if (std::system(command.c_str()) == 0) {
                for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                    if (entry.path().extension() == ".FDB")
                        made["Sample10"] = {entry.path().string(), QStringLiteral("2024")};
                }
            }
        }
        return made;
    }();
    return databases;
}

// Entities 1 to `ticked` of a list of 50.
std::vector<Entity> FirstTicked(int ticked) {
    // With ticked at 0 the list is empty, and as the statement-text tests show, an empty list adds
    // no entity clause at all. Every entity gets the same name, since only the numbers reach the
    // clause.
    std::vector<Entity> entities;
    for (int k = 1; k <= ticked; ++k)
        entities.push_back({k, "ENTIDADE"});
    return entities;
}

struct RewriteCase {
    std::string database;
    int bimester;
    int ticked; // entities 1..ticked; 0: none
};

// Lets gtest print a failing parameter as text instead of raw bytes.
void PrintTo(const RewriteCase& c, std::ostream* out) {
    *out << c.database << ", bimester " << c.bimester << ", " << c.ticked << " entities ticked";
}

class RewrittenStatements : public testing::TestWithParam<RewriteCase> {};

// For each rewritten generator, three files of the period must be identical. One comes from the
// generator, one from its definition, and one from the generator's lines statement combined with
// amounts that its own sum statements add up in the database.
TEST_P(RewrittenStatements, WriteTheDefinitionsBytes) {
    const RewriteCase& c = GetParam();
    const auto found = Databases().find(c.database);
    ASSERT_NE(found, Databases().end()) << "no database " << c.database;
    TCRSQLConnection connection = test::OpenExpenseConnection(found->second.path);
    const Period period = PeriodOfBimester(c.bimester, found->second.year);
    const EntityClause entities(FirstTicked(c.ticked));
    for (const FileCard* generator : kRewritten) {
        // The ASSERT that follows guards against a card being compared with itself, which would
        // pass trivially.
        const FileCard& definition = DefinitionOf(*generator);
        ASSERT_NE(&definition, generator);
        const std::string file = test::FileOfPeriod(connection, *generator, period, entities);
        EXPECT_EQ(file, test::FileOfPeriod(connection, definition, period, entities))
            << EntryOf(*generator)->FileName();
        // And as each file's own statements of sums give it, summed in the database.
        TSQLClientDataSet sums(&connection);
        // LineSums is keyed by the generator's key columns and gathers the result of each sum
        // statement. The data set is opened and closed once per statement so that CommandText can
        // change between them.
        LineSums perFile(SumKeyNames(*generator));
        for (const SumStatement& statement : SumStatements(*generator, period, entities)) {
            sums.CommandText = statement.sql;
            sums.Open();
            perFile.Add(sums, statement.columns);
            sums.Close();
        }
        // A rewritten generator's buildSql gives its lines statement alone. The amounts therefore
        // come from perFile, so this comparison tests the sum statements independently of the file
        // the generator writes.
        EXPECT_EQ(file, test::FileOfStatement(connection, *generator, generator->buildSql(period, entities),
                                              {}, perFile))
            << EntryOf(*generator)->FileName() << ", each file's own sums";
    }
}

// The definitions write something on every database, so the comparison above is not of empty files.
TEST(RewrittenStatementsFixtures, EveryDatabaseHasLinesWithAmounts) {
    // Uses bimester 2 with no entity clause and concatenates the files of all five definitions.
    for (const auto& [name, database] : Databases()) {
        TCRSQLConnection connection = test::OpenExpenseConnection(database.path);
        std::string all;
        for (const FileCard* generator : kRewritten)
            all += test::FileOfPeriod(connection, DefinitionOf(*generator),
                                      PeriodOfBimester(2, database.year), EntityClause());
        // Finds the first ';' and then looks for any digit from 1 to 9 after it. A file holding
        // only zeros after that point fails. So does a file with no ';' at all, because find
        // returns npos and find_first_of from npos also returns npos.
        EXPECT_NE(all.find_first_of("123456789", all.find(';')), std::string::npos) << name;
    }
    // The three built databases plus the sample. A failed korv-sample run shows up here as 3.
    EXPECT_EQ(Databases().size(), 4u) << "the sample at scale 10 was not made";
}

// 3 databases × 6 bimesters × 4 tickings give 72 cases. The larger sample adds 3 bimesters × 4
// tickings = 12, for 84 in all.
std::vector<RewriteCase> Cases() {
    std::vector<RewriteCase> cases;
    for (const char* database : {"Revenue", "Expense", "Adversarial"}) {
        for (int bimester = 1; bimester <= 6; ++bimester) {
            for (int ticked : {0, 1, 5, 50})
                cases.push_back({database, bimester, ticked});
        }
    }
    for (int bimester : {1, 2, 6}) {
        for (int ticked : {0, 1, 5, 50})
            cases.push_back({"Sample10", bimester, ticked});
    }
    return cases;
}

// Case names such as "Adversarial_Bimester3_Entities5".
INSTANTIATE_TEST_SUITE_P(Databases, RewrittenStatements, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<RewriteCase>& test) {
                             return test.param.database + "_Bimester" + std::to_string(test.param.bimester) +
                                    "_Entities" + std::to_string(test.param.ticked);
                         });

struct EarlierCase {
    std::string name;
    std::string database;
    int ticked;
    std::vector<int> bimesters; // in the order they are asked for
};

// Prints only the case name.
void PrintTo(const EarlierCase& c, std::ostream* out) {
    *out << c.name;
}

class EarlierBimesters : public testing::TestWithParam<EarlierCase> {};

// Every file, the ORCD ones too, of several bimesters derived from one reading is the file each
// bimester's own run writes.
TEST_P(EarlierBimesters, DerivedTogetherAsEachRunWritesThem) {
    const EarlierCase& c = GetParam();
    const auto found = Databases().find(c.database);
    ASSERT_NE(found, Databases().end()) << "no database " << c.database;
    TCRSQLConnection connection = test::OpenExpenseConnection(found->second.path);
    const EntityClause entities(FirstTicked(c.ticked));
    std::vector<Period> periods;
    for (int bimester : c.bimesters)
        periods.push_back(PeriodOfBimester(bimester, found->second.year));
    // One reading of the movements for every file, as the re-check shares it.
    ItemMovements movements(connection, periods);
    // Covers every output file that has a card, not only the five rewritten ones; entries without
    // a card are skipped.
    for (const OutputFile& step : kOutputFiles) {
        if (step.card == nullptr)
            continue;
        const std::vector<check::DerivedFile> derived =
            check::DeriveFiles(*step.card, periods, entities, connection, movements, {}, nullptr);
        ASSERT_EQ(derived.size(), periods.size());
        for (std::size_t p = 0; p < periods.size(); ++p) {
            ASSERT_TRUE(derived[p].Ok()) << derived[p].Failure().toStdString();
            EXPECT_EQ(derived[p].Value().toStdString(),
                      test::FileOfPeriod(connection, *step.card, periods[p], entities))
                << step.FileName() << ", bimester " << c.bimesters[p];
        }
    }
}

// The cases cover all six bimesters in order, two bimesters apart and out of order, and a single
// bimester. Each is run with no entity ticked or with entity 1 alone.
INSTANTIATE_TEST_SUITE_P(
    Databases, EarlierBimesters,
    testing::Values(EarlierCase{"Sample10_AllEntities", "Sample10", 0, {1, 2, 3, 4, 5, 6}},
                    EarlierCase{"Sample10_OneEntity", "Sample10", 1, {1, 2, 3, 4, 5, 6}},
                    EarlierCase{"Sample10_TwoApartAndOutOfOrder", "Sample10", 0, {5, 2}},
                    EarlierCase{"Sample10_One", "Sample10", 1, {4}},
                    EarlierCase{"Adversarial_AllEntities", "Adversarial", 0, {1, 2, 3, 4, 5, 6}},
                    EarlierCase{"Adversarial_OneEntity", "Adversarial", 1, {1, 2, 3, 4, 5, 6}},
                    EarlierCase{"Adversarial_LaterTwo", "Adversarial", 0, {3, 6}}),
    [](const testing::TestParamInfo<EarlierCase>& test) { return test.param.name; });

} // namespace
} // namespace lrf
