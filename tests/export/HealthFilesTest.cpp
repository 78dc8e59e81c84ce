// The two health statements run on a real database: always one line per statement line.
#include "ExpenseFixture.h"

#include "export/files/HealthStatements.h"

#include <gtest/gtest.h>

namespace lrf {
namespace {

// With the ticked entities 1 and 2: 1.11 holds item 8 (entity 2), 1.20 item 5 (3.1.90.34.01); item 6
// (3.1.90.15) and item 7 (function 12) are in no line; 2.10's only item has a NULL appropriation.
const char* const kDsoOrcd12 = "1.11;125,00;\r\n"
                               "1.12;0,00;\r\n"
                               "1.13;0,00;\r\n"
                               "1.20;800,00;\r\n"
                               "1.30;0,00;\r\n"
                               "2.10;0,00;\r\n"
                               "2.20;0,00;\r\n"
                               "2.30;0,00;\r\n";
// 1.11: March's change of 5 stays in the updated allocation of April; the liquidation of 30 is on
// April's last day. 1.20: liquidations on March's last day and April's first; April's change of 10.
const char* const kDsaOrcd12 = "1.11;0,00;130,00;30,00;130,00;\r\n"
                               "1.12;0,00;0,00;0,00;0,00;\r\n"
                               "1.13;0,00;0,00;0,00;0,00;\r\n"
                               "1.20;50,00;800,00;62,25;810,00;\r\n"
                               "1.30;0,00;0,00;0,00;0,00;\r\n"
                               "2.10;0,00;0,00;0,00;0,00;\r\n"
                               "2.20;0,00;0,00;0,00;0,00;\r\n"
                               "2.30;0,00;0,00;0,00;0,00;\r\n";

// One CADCLI size and one statement per case; expected is the whole file text, line order and CRLF
// endings included.
struct CadcliCase {
    const char* name;
    int cadcliRows;
    const FileCard* card;
    const char* expected;
};

class HealthFiles : public testing::TestWithParam<CadcliCase> {};

// UNION folds the identical rows of a CADCLI with several rows; an empty CADCLI gives an empty file.
TEST_P(HealthFiles, OneLinePerStatementLine) {
    const CadcliCase& c = GetParam();
    // Every case builds its own database named after the case, because the number of CADCLI rows
    // differs from case to case.
    const std::string path =
        test::BuildExpenseDatabase("HealthFiles" + std::string(c.name) + ".fdb", c.cadcliRows);
    TCRSQLConnection connection = test::OpenExpenseConnection(path);
    // Ticks entities 1 and 2, the selection the expected texts above are computed for.
    EXPECT_EQ(test::FileOf(connection, *c.card, test::TickedOneAndTwo()), c.expected);
}

// Three CADCLI rows give the same text as one, which shows the identical rows are folded; zero
// rows give an empty string rather than lines of zeros.
INSTANTIATE_TEST_SUITE_P(Fixture, HealthFiles,
                         testing::Values(CadcliCase{"DsoOneRow", 1, &kDsoOrcd, kDsoOrcd12},
                                         CadcliCase{"DsaOneRow", 1, &kDsaOrcd, kDsaOrcd12},
                                         CadcliCase{"DsoThreeRows", 3, &kDsoOrcd, kDsoOrcd12},
                                         CadcliCase{"DsaThreeRows", 3, &kDsaOrcd, kDsaOrcd12},
                                         CadcliCase{"DsoEmpty", 0, &kDsoOrcd, ""},
                                         CadcliCase{"DsaEmpty", 0, &kDsaOrcd, ""}),
                         [](const testing::TestParamInfo<CadcliCase>& test) {
                             // The case name becomes the test name suffix, so each name must be
                             // unique and a valid identifier.
                             return std::string(test.param.name);
                         });

struct EntityCase {
    const char* name;
    // The entities ticked for the run; an empty list is one of the cases.
    std::vector<Entity> ticked;
    const FileCard* card;
    const char* expected;
};

class HealthEntities : public testing::TestWithParam<EntityCase> {
protected:
    // All cases share one database with a single CADCLI row, built once per suite; path_ needs the
    // out-of-class definition below because it is a non-inline static member.
    static void SetUpTestSuite() { path_ = test::BuildExpenseDatabase("HealthEntities.fdb", 1); }
    static std::string path_;
};
std::string HealthEntities::path_;

// Each statement is filtered by the ticked entities in every sub-select, so changing the ticked
// list changes each line separately.
TEST_P(HealthEntities, RestrictEverySubSelect) {
    const EntityCase& c = GetParam();
    // A new connection per case, all opened on the same shared file.
    TCRSQLConnection connection = test::OpenExpenseConnection(path_);
    EXPECT_EQ(test::FileOf(connection, *c.card, c.ticked), c.expected);
}

// Entity 3 has no function 10 item: every amount is zero. With entity 2 alone 1.20 (entity 1) is empty.
INSTANTIATE_TEST_SUITE_P(
    Fixture, HealthEntities,
    testing::Values(
        EntityCase{"NoEntityTicked", {}, &kDsoOrcd, kDsoOrcd12},
        EntityCase{"EntityThree",
                   {{3, "CAMARA"}},
                   &kDsoOrcd,
                   "1.11;0,00;\r\n1.12;0,00;\r\n1.13;0,00;\r\n1.20;0,00;\r\n1.30;0,00;\r\n2.10;0,00;\r\n"
                   "2.20;0,00;\r\n2.30;0,00;\r\n"},
        EntityCase{
            "EntityTwo",
            {{2, "FUNDO DE SAUDE"}},
            &kDsaOrcd,
            "1.11;0,00;130,00;30,00;130,00;\r\n1.12;0,00;0,00;0,00;0,00;\r\n1.13;0,00;0,00;0,00;0,00;\r\n"
            "1.20;0,00;0,00;0,00;0,00;\r\n1.30;0,00;0,00;0,00;0,00;\r\n2.10;0,00;0,00;0,00;0,00;\r\n"
            "2.20;0,00;0,00;0,00;0,00;\r\n2.30;0,00;0,00;0,00;0,00;\r\n"}),
    [](const testing::TestParamInfo<EntityCase>& test) { return std::string(test.param.name); });

// select replaces the statement's own SQL, so the line layout is checked on chosen values instead
// of on the data.
struct HealthLayoutCase {
    const char* name;
    const FileCard* card;
    const char* select;
    const char* expected;
};

class HealthLineLayout : public testing::TestWithParam<HealthLayoutCase> {
protected:
    static void SetUpTestSuite() { path_ = test::BuildExpenseDatabase("HealthLayout.fdb", 1); }
    static std::string path_;
};
std::string HealthLineLayout::path_;

// With DSO, TOTOR is the only amount written; with DSA it appears only inside the two updated
// allocations, as the Dsa example traces.
TEST_P(HealthLineLayout, TotorOnlyEntersTheUpdatedAllocations) {
    const HealthLayoutCase& c = GetParam();
    TCRSQLConnection connection = test::OpenExpenseConnection(path_);
    EXPECT_EQ(test::FileOfStatement(connection, *c.card, c.select), c.expected);
}

// Stringizes its argument into a cast to NUMERIC(18,2): MONEY(62.25) becomes CAST(62.25 AS
// NUMERIC(18,2)), and MONEY(NULL) a typed NULL.
#define MONEY(x) "CAST(" #x " AS NUMERIC(18,2))"

// Dsa trace: TOTOR 800, LIQ_MES1 50, ATU_MES1 NULL, LIQ_MES2 62.25, ATU_MES2 10 give 50,00;
// 800+0=800,00; 62,25; 800+10=810,00. A NULL counts as zero, so in the negative case NULL plus
// -3.5 writes -3,50.
INSTANTIATE_TEST_SUITE_P(
    Examples, HealthLineLayout,
    testing::Values(
        HealthLayoutCase{"Dso", &kDsoOrcd, "SELECT '1.11' COD, " MONEY(125) " AS TOTOR FROM RDB$DATABASE",
                         "1.11;125,00;\r\n"},
        HealthLayoutCase{
            "Dsa", &kDsaOrcd,
            "SELECT '1.20' COD, " MONEY(800) " AS TOTOR, " MONEY(50) " AS LIQ_MES1, " MONEY(
                NULL) " AS ATU_MES1, " MONEY(62.25) " AS LIQ_MES2, " MONEY(10) " AS ATU_MES2 FROM "
                                                                               "RDB$DATABASE",
            "1.20;50,00;800,00;62,25;810,00;\r\n"},
        HealthLayoutCase{
            "DsaNegativeChange", &kDsaOrcd,
            "SELECT '2.10' COD, " MONEY(NULL) " AS TOTOR, " MONEY(NULL) " AS LIQ_MES1, " MONEY(
                -3.5) " AS ATU_MES1, " MONEY(NULL) " AS LIQ_MES2, " MONEY(NULL) " AS ATU_MES2 FROM "
                                                                                "RDB$DATABASE",
            "2.10;0,00;-3,50;0,00;0,00;\r\n"}),
    [](const testing::TestParamInfo<HealthLayoutCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace lrf
