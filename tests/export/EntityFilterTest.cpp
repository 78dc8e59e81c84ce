// The entity list read from TABEMPRESA, its lines, and the SQL clause built from the ticked entities.
#include "export/base/EntityFilter.h"
#include "database/ClientDataSet.h"
#include "database/Connection.h"
#include "export/base/EntitySelection.h"
#include "tools/DatabaseWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>

namespace lrf {
namespace {

// One case of the entity clause: the ticked entities in the order given, the column the terms
// compare, and the exact expected text, spacing included. The name becomes the suffix of the
// test's name.
struct FilterCase {
    const char* name;
    std::vector<Entity> ticked;
    const char* reference;
    const char* clause;
};

// Gives `count` entities coded 1 to `count`, all with the same name. A count of zero or less gives
// an empty list, because the loop never runs.
std::vector<Entity> Entities(int count) {
    std::vector<Entity> entities;
    for (int code = 1; code <= count; ++code)
        entities.push_back({code, "ENTIDADE"});
    return entities;
}

// Builds the expected clause for sixty ticks by hand. Each term is two spaces, the column, " = "
// and the code, and every term after the first is joined with " or ". Code 1 gives "  F.EMPRESA =
// 1" and code 2 appends " or   F.EMPRESA = 2". The whole is wrapped in " and (" and ")".
std::string SixtyTerms() {
    std::string joined;
    for (int code = 1; code <= 60; ++code)
        joined += (code > 1 ? " or " : "") + std::string("  F.EMPRESA = ") + std::to_string(code);
    return " and (" + joined + ")";
}

// Kept at namespace scope because FilterCase holds only a `const char*`. The pointer taken with
// c_str() must stay valid for as long as the parameter values are used.
const std::string kSixtyTerms = SixtyTerms();

class EntityClauseTest : public testing::TestWithParam<FilterCase> {};

// The clause is compared as a string, so any change to its spacing or separators fails every case.
TEST_P(EntityClauseTest, BuildsTheClause) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(EntityClause(c.ticked).For(c.reference), c.clause);
}

// The cases cover these rules. A code without a value becomes "IS NULL" instead of "= n". No tick
// gives an empty string. Negative codes and the largest 64-bit code are written out in full. The
// naming lambda turns each case's `name` into the test name, so names must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityClauseTest,
    testing::Values(FilterCase{"OneAndThree",
                               {{1, "A"}, {3, "C"}},
                               "F.EMPRESA",
                               " and (  F.EMPRESA = 1 or   F.EMPRESA = 3)"},
                    FilterCase{"SevenAlone", {{7, "G"}}, "F.EMPRESA", " and (  F.EMPRESA = 7)"},
                    FilterCase{"NoTick", {}, "F.EMPRESA", ""},
                    FilterCase{"NoCodeIsNull",
                               {{std::nullopt, "SEM CODIGO"}},
                               "DESDIS.EMPRESA",
                               " and (  DESDIS.EMPRESA IS NULL)"},
                    // Terms follow the list, whatever order the ticks were made in.
                    FilterCase{"ListOrder",
                               {{3, "C"}, {10, "J"}, {2, "B"}},
                               "Z.EMPRESA",
                               " and (  Z.EMPRESA = 3 or   Z.EMPRESA = 10 or   Z.EMPRESA = 2)"},
                    FilterCase{"SixtyTicked", Entities(60), "F.EMPRESA", kSixtyTerms.c_str()},
                    FilterCase{"NegativeCode",
                               {{-5, "N"}, {12, "L"}},
                               "F.EMPRESA",
                               " and (  F.EMPRESA = -5 or   F.EMPRESA = 12)"},
                    FilterCase{"LargestCode",
                               {{9223372036854775807, "X"}},
                               "F.EMPRESA",
                               " and (  F.EMPRESA = 9223372036854775807)"}),
    [](const testing::TestParamInfo<FilterCase>& test) { return std::string(test.param.name); });

// One formatted line: the entity, the code width of its list, and the expected "code - name" text.
struct CodeTextCase {
    const char* name;
    Entity entity;
    std::size_t width;
    const char* line;
};

// A page names the entities it is about: the ticked ones, or with none ticked every entity of the list.
TEST(EntitySelectionTest, NamesTheTickedOrEveryEntity) {
    // The list's code width is 2, so code 1 is shown as "01".
    const EntityList list{2, {{1, "PREFEITURA"}, {12, "CAMARA"}}};
    // With an empty selection every entity of the list is named, after "todas: " and joined by ",
    // ". One ticked entity is named alone. A selection made with no list gives the fixed text for
    // none ticked.
    EXPECT_EQ(EntitySelection(list, {}).Text().toStdString(), "todas: 01 - PREFEITURA, 12 - CAMARA");
    EXPECT_EQ(EntitySelection(list, {{12, "CAMARA"}}).Text().toStdString(), "12 - CAMARA");
    EXPECT_EQ(EntitySelection().Text().toStdString(), "nenhuma marcada (todas)");
}

class EntityLineTest : public testing::TestWithParam<CodeTextCase> {};

// The list shows each code as wide as the longest: the window's line, --listar-entidades and the reports.
TEST_P(EntityLineTest, ShowsTheCodeAsWideAsTheList) {
    const CodeTextCase& c = GetParam();
    EXPECT_EQ(EntityLine(c.entity, c.width), c.line);
}

// Worked widths follow. Code 7 at width 3 gives "007". A width of 2 already holds "-5", while
// width 3 pads it to "-05". A missing code is three blanks followed by the " - " separator, which
// makes four spaces before the dash. The smallest 64-bit code is nineteen digits plus its sign,
// exactly 20 characters, so it gets no padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntityLineTest,
    testing::Values(
        CodeTextCase{"ZeroPadded", {7, "G"}, 3, "007 - G"}, CodeTextCase{"Widest", {123, "X"}, 3, "123 - X"},
        // A negative code keeps its sign inside the width.
        CodeTextCase{"NegativeUnderTwo", {-5, "N"}, 2, "-5 - N"},
        CodeTextCase{"NegativeUnderThree", {-5, "N"}, 3, "-05 - N"},
        CodeTextCase{"NoCodeIsBlanks", {std::nullopt, "SEM"}, 3, "    - SEM"},
        CodeTextCase{
            "Smallest", {std::numeric_limits<std::int64_t>::min(), "M"}, 20, "-9223372036854775808 - M"}),
    [](const testing::TestParamInfo<CodeTextCase>& test) { return std::string(test.param.name); });

struct TickCase {
    const char* name;
    std::vector<std::int64_t> codes;
    std::vector<std::optional<std::int64_t>> chosen; // of the list 1, 2, no code, 12
    // The code EntitiesOfCodes reports as absent from the list, or nullopt when every code was
    // found. When it is set, the chosen entities are not compared.
    std::optional<std::int64_t> missing;
};

class EntitiesOfCodesTest : public testing::TestWithParam<TickCase> {};

// Every entity of each code, in the list's order; an entity without a code is never chosen by one.
TEST_P(EntitiesOfCodesTest, ChoosesEveryEntityOfEachCode) {
    const TickCase& c = GetParam();
    // The entity without a code sits between 2 and 12, so the cases can show that no number
    // selects it.
    const EntityList list{2, {{1, "A"}, {2, "B"}, {std::nullopt, "SEM"}, {12, "C"}}};
    std::vector<Entity> chosen;
    EXPECT_EQ(EntitiesOfCodes(list, c.codes, chosen), c.missing);
    if (c.missing)
        return;
    // Codes are collected in the order EntitiesOfCodes appended them, so the comparison also
    // checks that order.
    std::vector<std::optional<std::int64_t>> codes;
    for (const Entity& entity : chosen)
        codes.push_back(entity.code);
    EXPECT_EQ(codes, c.chosen);
}

// Asking for {12, 1} gives the list's order {1, 12}. A repeated 2 selects that entity once. The
// unknown 9 is reported. Code 0 does not match the entity without a code, so 0 is reported as
// missing.
INSTANTIATE_TEST_SUITE_P(Cases, EntitiesOfCodesTest,
                         testing::Values(TickCase{"None", {}, {}, std::nullopt},
                                         TickCase{"TwoInAnyOrder", {12, 1}, {1, 12}, std::nullopt},
                                         TickCase{"Repeated", {2, 2}, {2}, std::nullopt},
                                         TickCase{"Missing", {1, 9, 12}, {}, 9},
                                         TickCase{"ZeroIsNotTheBlankCode", {0}, {}, 0}),
                         [](const testing::TestParamInfo<TickCase>& test) {
                             return std::string(test.param.name);
                         });

// A real database with the given entity rows (code, name; nullopt is NULL).
class EntityListTest : public testing::Test {
protected:
    using Row = std::pair<std::optional<std::string>, std::optional<std::string>>;

    // Builds a fresh database for each test under its own name, after deleting any earlier run's
    // file. It then opens the same file through the program's connection and returns what
    // ReadEntityList reads through `cds_`. The writer lives in an inner block, so it is destroyed
    // before the connection opens the file. CNPJ is never filled, and a nullopt field is inserted
    // as NULL.
    EntityList ListOf(const std::string& name, const std::vector<Row>& entities) {
        const std::string path =
            (std::filesystem::path(LRF_TEST_TMP) / ("EntityList-" + name + ".fdb")).string();
        std::filesystem::remove(path);
        {
            tools::DatabaseWriter db = tools::DatabaseWriter::Create(path);
            db.Execute("CREATE TABLE TABEMPRESA (EMPRESA INTEGER, NOME VARCHAR(1000), CNPJ CHAR(14))");
            db.Execute("GRANT SELECT ON TABEMPRESA TO PUBLIC");
            std::vector<tools::Row> rows;
            for (const auto& [code, entityName] : entities)
                rows.push_back({code, entityName});
            // The insert is skipped for an empty row set, leaving the table empty for the test of
            // an empty list.
            if (!rows.empty())
                db.ExecuteRows("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (?, ?)", rows);
        }
        ApplyDesignTimeSettings(connection_);
        connection_.LibraryName = std::string(LRF_BIN_DIR) + "/dbexpida.dll";
        connection_.SetParam("DataBase", path);
        connection_.Open();
        // ReadEntityList leaves `cds_` open, which the padding test checks.
        return ReadEntityList(cds_);
    }

    // Formats every entity with the width of its own list, as the window and reports do.
    static std::vector<std::string> Lines(const EntityList& list) {
        std::vector<std::string> lines;
        for (const Entity& entity : list.entities)
            lines.push_back(EntityLine(entity, list.codeWidth));
        return lines;
    }

    // The codes the clause of the ticked entities selects from the same table.
    std::vector<std::string> Selected(const EntityList& list, const std::vector<std::size_t>& ticked) {
        // Picks entities by index into the list's order, so every index must be below the entity
        // count.
        std::vector<Entity> chosen;
        for (std::size_t index : ticked)
            chosen.push_back(list.entities[index]);
        // Closes the dataset that ReadEntityList left open before giving it a new statement.
        cds_.Close();
        // "WHERE 1 = 1" lets the clause, which begins with " and", be appended as it is. An empty
        // clause then returns every row. COALESCE turns a NULL code into the text 'NULL'. The
        // results are ordered as that text, so 100 sorts before 7.
        cds_.CommandText = "SELECT COALESCE(F.EMPRESA, 'NULL') AS CODE FROM TABEMPRESA F WHERE 1 = 1" +
                           EntityClause(chosen).For("F.EMPRESA") + " ORDER BY 1";
        cds_.Open();
        std::vector<std::string> codes;
        for (; !cds_.Eof(); cds_.Next())
            codes.push_back(cds_.FieldByName("CODE").AsString());
        return codes;
    }

    // Declared before `cds_`, which is built with its address. Members are constructed in
    // declaration order, so moving this line below `cds_` would hand the dataset an unconstructed
    // connection.
    TCRSQLConnection connection_;
    TSQLClientDataSet cds_{&connection_};
};

TEST_F(EntityListTest, CodesArePaddedToTheLongest) {
    // The codes are inserted as 12, 1, 2, but the list comes back in ascending code order. The
    // width of 2 comes from the code 12.
    const EntityList list = ListOf("Padded", {{"12", "SAUDE"}, {"1", "PREFEITURA"}, {"2", "C\xE2MARA"}});
    EXPECT_EQ(list.codeWidth, 2u);
    // The names as the database keeps them, Windows-1252, read as UTF-8.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"01 - PREFEITURA", "02 - C\xC3\xA2MARA", "12 - SAUDE"}));
    EXPECT_TRUE(cds_.Active());
    // Indexes 0 and 2 are codes 1 and 12, so the clause selects exactly those rows and leaves out
    // code 2.
    EXPECT_EQ(Selected(list, {0, 2}), (std::vector<std::string>{"1", "12"}));
}

TEST_F(EntityListTest, EmptyTableGivesNoMaskAndNoLines) {
    const EntityList list = ListOf("Empty", {});
    // An empty table gives a width of zero and no entities.
    EXPECT_EQ(list.codeWidth, 0u);
    EXPECT_TRUE(list.entities.empty());
}

// These rows each stress a case. One has a NULL code, one a negative code, one zero, and one a
// NULL name. The last has a name that fills the full VARCHAR(1000). The width of 3 comes from 100.
TEST_F(EntityListTest, UnusualRowsSelectExactlyTheirOwnEntity) {
    const std::string longName(1000, 'N');
    const EntityList list = ListOf("Unusual", {{std::nullopt, "SEM CODIGO"},
                                               {"-5", "NEGATIVA"},
                                               {"0", "ZERO"},
                                               {"7", std::nullopt},
                                               {"100", longName}});
    EXPECT_EQ(list.codeWidth, 3u);
    // Firebird puts NULL first in ascending order.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"    - SEM CODIGO", "-05 - NEGATIVA", "000 - ZERO",
                                                     "007 - ", "100 - " + longName}));
    // The NULL-code entity's clause is "IS NULL", so it selects only that row. Selecting code 0
    // does not bring it in either.
    EXPECT_EQ(Selected(list, {0}), (std::vector<std::string>{"NULL"}));
    EXPECT_EQ(Selected(list, {1}), (std::vector<std::string>{"-5"}));
    EXPECT_EQ(Selected(list, {2}), (std::vector<std::string>{"0"}));
    // Code 7's NULL name leaves nothing after the separator. The two rows come back in text order,
    // "100" before "7".
    EXPECT_EQ(Selected(list, {3, 4}), (std::vector<std::string>{"100", "7"}));
}

TEST_F(EntityListTest, NegativeCodeAsLongAsTheMask) {
    const EntityList list = ListOf("Negative", {{"-5", "NEGATIVA"}, {"3", "TRES"}});
    // "-5" is two characters, so its sign counts toward the width of 2, and 3 is padded to "03".
    EXPECT_EQ(list.codeWidth, 2u);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"-5 - NEGATIVA", "03 - TRES"}));
    EXPECT_EQ(Selected(list, {0}), (std::vector<std::string>{"-5"}));
}

// Codes 1 to 1000 give a width of 4. Ticking all of them builds a clause of a thousand OR terms,
// which must still select every row.
TEST_F(EntityListTest, AThousandEntities) {
    std::vector<Row> entities;
    for (int code = 1; code <= 1000; ++code)
        entities.push_back({std::to_string(code), "ENTIDADE " + std::to_string(code)});
    const EntityList list = ListOf("Thousand", entities);
    ASSERT_EQ(list.entities.size(), 1000u);
    EXPECT_EQ(list.codeWidth, 4u);
    EXPECT_EQ(Lines(list).front(), "0001 - ENTIDADE 1");
    EXPECT_EQ(Lines(list).back(), "1000 - ENTIDADE 1000");
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < 1000; ++i)
        all.push_back(i);
    EXPECT_EQ(Selected(list, all).size(), 1000u);
}

} // namespace
} // namespace lrf
