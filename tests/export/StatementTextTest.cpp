// The statement of every file, character for character: every condition and every blank is sent to the
// database as it is. One table covers every generator, with no entity ticked and with entities 1 and 3
// ticked, each clause written for the column reference the statement names there.
#include "bench/definitions/FileDefinitions.h"
#include "bench/definitions/PerFileSums.h"
#include "export/base/EntityFilter.h"
#include "export/base/Period.h"
#include "export/files/DeductionFiles.h"
#include "export/files/ExpenseCategoryFiles.h"
#include "export/files/ExpenseFunctionFiles.h"
#include "export/files/HealthStatementLines.h"
#include "export/files/HealthStatements.h"
#include "export/files/OutputFiles.h"
#include "export/files/RevenueFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace lrf {
namespace {

// Second bimester of 2010: March is month 1, April month 2.
const Period kPeriod = PeriodOfBimester(2, QStringLiteral("2010"));

// Concatenates with no separator, so every blank has to be inside the pieces themselves.
std::string Join(const std::vector<std::string>& pieces) {
    return std::accumulate(pieces.begin(), pieces.end(), std::string());
}

// The clause of the ticked entities 1 and 3 for the column reference `ref`; "" with none ticked.
std::string Clause(bool ticked, const std::string& ref) {
    // For ref "F.EMPRESA" this gives " and (  F.EMPRESA = 1 or   F.EMPRESA = 3)". The leading
    // blank, the two blanks after the parenthesis, the three before the second reference and the
    // lowercase "and" and "or" all form part of the exact text. With none ticked, not even a blank
    // is added.
    return ticked ? " and (  " + ref + " = 1 or   " + ref + " = 3)" : std::string();
}

std::string RecOrcdText(bool t) {
    // The clause names "f.EMPRESA" in lowercase while the rest says "F.", and the texts are
    // compared exactly. SUBSTRING drops every code whose first character is '9'.
    return "SELECT F.CODRE, SUM(F.TOTOR) TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' " +
           Clause(t, "f.EMPRESA") + " GROUP BY F.CODRE ";
}

// The sub-selects carry the clause on their item E, between the date condition and their end.
std::string RecRzdaText(bool t) {
    const std::string inner = Clause(t, "E.EMPRESA");
    // The REA sub-selects bound the month on both sides, while the ATU ones bound only its end.
    // For this period ATU_MES1 is therefore every RECALP posting up to 03/31/2010.
    return "SELECT F.CODRE, SUM(F.TOTOR) TOTOR,     (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E "
           "ON E.FICHA=R.FICHA        WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN>='03/01/2010' AND "
           "R.DTLAN<='03/31/2010')" +
           inner +
           ") AS REA_MES1,     (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA "
           "       WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN<='03/31/2010')" +
           inner +
           ") AS ATU_MES1,     (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA "
           "       WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN>='04/01/2010' AND "
           "R.DTLAN<='04/30/2010')" +
           inner +
           ") AS REA_MES2,     (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA "
           "       WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN<='04/30/2010')" +
           inner + ") AS ATU_MES2 FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' " +
           Clause(t, "F.EMPRESA") + " GROUP BY F.CODRE ";
}

std::string DedOrcdText(bool t) {
    // DED_ORCD reads RECORC rather than RECDIS, and its clause names the table in lowercase,
    // "recorc".
    return "SELECT CODRE, TOTOR FROM RECORC WHERE CODRE LIKE '97%' " + Clause(t, "recorc.EMPRESA");
}

// The outer clause restricts the RECDIS rows of the lines, the E form the items joined in each sub-select;
// each sub-select sums the postings of the line's own item.
std::string DedRzdaText(bool t) {
    const std::string inner = Clause(t, "E.EMPRESA");
    // There is no GROUP BY, so each RECDIS row like '97%' becomes its own line. Sub-selects match
    // on E.FICHA=F.FICHA, so a FICHA held twice doubles its postings. For example, in the
    // adversarial database FICHA 5's -3 joins both of its RECDIS rows and sums to -6 on each of
    // the two lines.
    return "SELECT F.CODRE, F.TOTOR,  (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON "
           "E.FICHA=R.FICHA    "
           "WHERE E.FICHA=F.FICHA AND R.DTLAN>='03/01/2010' AND R.DTLAN<='03/31/2010' " +
           inner +
           " ) AS MES1,  (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA    WHERE "
           "E.FICHA=F.FICHA AND A.DTLAN<='03/31/2010' " +
           inner +
           " ) AS ATUALIZADO_MES1,  (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON "
           "E.FICHA=R.FICHA    "
           "WHERE E.FICHA=F.FICHA AND R.DTLAN>='04/01/2010' AND R.DTLAN<='04/30/2010' " +
           inner +
           " ) AS MES2,  (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA    WHERE "
           "E.FICHA=F.FICHA AND A.DTLAN<='04/30/2010' " +
           inner + " ) AS ATUALIZADO_MES2 FROM RECDIS F WHERE CODRE LIKE '97%' " + Clause(t, "F.EMPRESA");
}

std::string DesOrcdText(bool t) {
    // Unlike DES_RZDA, this has no EXTRA test; it only drops NULL codes.
    return "SELECT CATEC, SUM(DOTAC) AS VALOR FROM DESDIS WHERE NOT CATEC IS NULL " +
           Clause(t, "DESDIS.EMPRESA") + " GROUP BY CATEC ";
}

// DES_RZDA's statement as its 59 pieces.
std::string DesRzdaText(bool t) {
    // The clause follows the dates in every sub-select, after "' " and before " )". With none
    // ticked, two blanks therefore stand before the parenthesis.
    const std::string e = Clause(t, "E.EMPRESA");
    // The LIQ sub-selects go from VIEWLIQ through DESPES G by PKEMP to item E. The ATU sub-selects
    // here bound DTLAN on both sides, unlike DFS_RZDA's, which bound only the month's end.
    return Join({
        "SELECT F.CATEC, SUM(F.DOTAC) DOTAC,    (SELECT SUM(D.VADEM) FROM DESPES D      INNER JOIN DESDIS "
        "E ON E.FICHA=D.FICHA       WHERE E.CATEC=F.CATEC AND D.DATAE>='",
        "03/01/2010",
        "' AND D.DATAE<='",
        "03/31/2010",
        "' ",
        e,
        " ) AS EMP_MES1, ",
        "    (SELECT SUM(D.VADEM) FROM VIEWLIQ D ",
        "     INNER JOIN DESPES G ON G.PKEMP = D.PKEMP ",
        "     INNER JOIN DESDIS E ON E.FICHA=G.FICHA ",
        "      WHERE E.CATEC=F.CATEC AND D.DATAE>='",
        "03/01/2010",
        "' AND D.DATAE<='",
        "03/31/2010",
        "' ",
        e,
        " ) AS LIQ_MES1, ",
        "    (SELECT SUM(D.VALOR) FROM DESALD D ",
        "     INNER JOIN DESDIS E ON E.FICHA=D.FICHA ",
        "      WHERE E.CATEC=F.CATEC AND D.DTLAN>='",
        "03/01/2010",
        "' AND D.DTLAN<='",
        "03/31/2010",
        "' ",
        e,
        " ) AS ATU_MES1, ",
        "    (SELECT SUM(D.VADEM) FROM DESPES D ",
        "     INNER JOIN DESDIS E ON E.FICHA=D.FICHA ",
        "      WHERE E.CATEC=F.CATEC AND D.DATAE>='",
        "04/01/2010",
        "' AND D.DATAE<='",
        "04/30/2010",
        "' ",
        e,
        " ) AS EMP_MES2, ",
        "    (SELECT SUM(D.VADEM) FROM VIEWLIQ D ",
        "     INNER JOIN DESPES G ON G.PKEMP = D.PKEMP ",
        "     INNER JOIN DESDIS E ON E.FICHA=G.FICHA ",
        "      WHERE E.CATEC=F.CATEC AND D.DATAE>='",
        "04/01/2010",
        "' AND D.DATAE<='",
        "04/30/2010",
        "' ",
        e,
        " ) AS LIQ_MES2, ",
        "    (SELECT SUM(D.VALOR) FROM DESALD D ",
        "     INNER JOIN DESDIS E ON E.FICHA=D.FICHA ",
        "      WHERE E.CATEC=F.CATEC AND D.DTLAN>='",
        "04/01/2010",
        "' AND D.DTLAN<='",
        "04/30/2010",
        "' ",
        e,
        " ) AS ATU_MES2 ",
        "FROM DESDIS F ",
        "WHERE F.EXTRA='N' ",
        Clause(t, "F.EMPRESA"),
        " ",
        "GROUP BY F.CATEC ",
    });
}

std::string DfsOrcdText(bool t) {
    // "SUM(DOTAC)AS" has no blank, and no blank follows the last GROUP BY column; both differ from
    // the other statements and are compared exactly.
    return "SELECT FUNCAO, SUBFUNCAO, SUM(DOTAC)AS VALOR FROM DESDIS WHERE EXTRA='N' " +
           Clause(t, "DESDIS.EMPRESA") + " GROUP BY FUNCAO, SUBFUNCAO";
}

std::string DfsRzdaText(bool t) {
    // One WHERE is shared by all six sub-selects, so here the clause comes before each date
    // condition. With none ticked, "F.SUBFUNCAO " followed by " " leaves two blanks before the AND
    // of the dates.
    const std::string where =
        "      WHERE E.FUNCAO=F.FUNCAO AND E.SUBFUNCAO=F.SUBFUNCAO " + Clause(t, "E.EMPRESA") + " ";
    const std::string commitments = "    (SELECT SUM(D.VADEM) FROM DESPES D "
                                    "     INNER JOIN DESDIS E ON E.FICHA=D.FICHA ";
    const std::string liquidations = "    (SELECT SUM(D.VADEM) FROM VIEWLIQ D "
                                     "     INNER JOIN DESPES G ON G.PKEMP = D.PKEMP "
                                     "     INNER JOIN DESDIS E ON E.FICHA=G.FICHA ";
    // The changes are summed up to each month's end only, with no lower bound.
    const std::string changes = "    (SELECT SUM(D.VALOR) FROM DESALD D "
                                "     INNER JOIN DESDIS E ON E.FICHA=D.FICHA ";
    return Join({
        "SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC, ",
        commitments,
        where,
        "        AND D.DATAE>='03/01/2010' AND D.DATAE<='03/31/2010') AS EMP_MES1, ",
        liquidations,
        where,
        "        AND D.DATAE>='03/01/2010' AND D.DATAE<='03/31/2010') AS LIQ_MES1, ",
        changes,
        where,
        "        AND D.DTLAN<='03/31/2010') AS ATU_MES1, ",
        commitments,
        where,
        "        AND D.DATAE>='04/01/2010' AND D.DATAE<='04/30/2010') AS EMP_MES2, ",
        liquidations,
        where,
        "        AND D.DATAE>='04/01/2010' AND D.DATAE<='04/30/2010') AS LIQ_MES2, ",
        changes,
        where,
        "        AND D.DTLAN<='04/30/2010') AS ATU_MES2 ",
        "FROM DESDIS F ",
        "WHERE F.EXTRA='N' ",
        Clause(t, "F.EMPRESA"),
        " ",
        "GROUP BY F.FUNCAO, F.SUBFUNCAO ",
    });
}

// The health lines written out here, apart from the statements' own table.
struct HealthLine {
    const char* code;
    std::vector<std::string> patterns;
};
// The same eight codes, patterns and order as the program's health::StatementLines, which the last
// two suites check. A '%' pattern matches any code that begins with the text before it.
const std::vector<HealthLine> kHealthLines = {
    {"1.11",
     {"3.1.90.04%", "3.1.90.07%", "3.1.90.09%", "3.1.90.11%", "3.1.90.12%", "3.1.90.13%", "3.1.90.14%"}},
    {"1.12", {"3.1.90.01%"}},
    {"1.13", {"3.1.90.03%"}},
    {"1.20", {"3.1.90.16%", "3.1.90.17%", "3.1.90.34%"}},
    {"1.30", {"3.2.90%"}},
    {"2.10", {"4.4%"}},
    {"2.20", {"4.5%"}},
    {"2.30", {"4.6%"}},
};

// The LIKE terms of a line, with a break of 15 blanks after the second, fourth and sixth.
std::string Likes(const HealthLine& line, const std::string& alias) {
    std::string text = "              (";
    for (std::size_t i = 0; i < line.patterns.size(); ++i) {
        text += alias + "CATEC LIKE '" + line.patterns[i] + "'";
        if (i + 1 < line.patterns.size())
            text += i % 2 == 1 ? " OR                " : " OR ";
    }
    return text + ")";
}

std::string DsoOrcdText(bool t) {
    // Each line becomes a UNION branch: one sub-select over DESDIS with FUNCAO=10, selected FROM
    // CADCLI. Only the first branch names COD and TOTOR, because UNION takes its column names from
    // the first branch. After the LIKE list come one blank and then the clause.
    const std::string head = "       (SELECT SUM(DOTAC) FROM DESDIS         WHERE (FUNCAO=10) AND ";
    std::string text;
    for (const HealthLine& line : kHealthLines) {
        // The first branch is found by its address in the vector, not by its code.
        const bool first = &line == &kHealthLines.front();
        text += (first ? "SELECT '" + std::string(line.code) + "' COD, "
                       : "UNION SELECT '" + std::string(line.code) + "', ") +
                head + Likes(line, "") + " " + Clause(t, "DESDIS.EMPRESA") +
                (first ? ") AS TOTOR FROM CADCLI " : ") FROM CADCLI ");
    }
    return text;
}

// The budget sub-select takes the clause as built for Z, the liquidated and changed ones its D form.
std::string DsaOrcdText(bool t) {
    const std::string z = Clause(t, "Z.EMPRESA");
    const std::string d = Clause(t, "D.EMPRESA");
    const std::string liq = "       (SELECT SUM(V.VADEM) FROM VIEWLIQ V "
                            "     INNER JOIN DESPES G ON G.PKEMP = V.PKEMP "
                            "     INNER JOIN DESDIS D ON D.FICHA=G.FICHA "
                            "        WHERE (D.FUNCAO=10) AND ";
    const std::string atu = "       (SELECT SUM(V.VALOR) FROM DESALD V "
                            "        INNER JOIN DESDIS D ON D.FICHA=V.FICHA "
                            "        WHERE (D.FUNCAO=10) AND ";
    // The LIQ months are bounded on both sides; the ATU months only at the month's end.
    const std::string m1liq = "              (V.DATAE>='03/01/2010' AND V.DATAE<='03/31/2010') ";
    const std::string m1atu = "              (V.DTLAN<='03/31/2010') ";
    const std::string m2liq = "              (V.DATAE>='04/01/2010' AND V.DATAE<='04/30/2010') ";
    const std::string m2atu = "              (V.DTLAN<='04/30/2010') ";
    std::string text;
    for (const HealthLine& line : kHealthLines) {
        const bool first = &line == &kHealthLines.front();
        // Only the last branch ends with "FROM CADCLI" and no trailing blank.
        const bool last = &line == &kHealthLines.back();
        // The first branch names its columns, and its month-1 sub-selects carry one blank more.
        const std::string pad(first ? 15 : 14, ' ');
        // The first branch closes each sub-select with ") AS column, ", and later branches close
        // it with "), ".
        const auto name = [first](const char* column) {
            return first ? std::string(") AS ") + column + ", " : std::string("), ");
        };
        // The D-aliased LIKE list is joined to the date condition by " AND ".
        const std::string cd = Likes(line, "D.") + " AND ";
        // The budget sub-select puts its clause after the LIKE list and a single blank, with no
        // pad.
        text += (first ? "SELECT '" + std::string(line.code) + "' COD,"
                       : "UNION SELECT '" + std::string(line.code) + "',") +
                "        (SELECT SUM(Z.DOTAC) FROM DESDIS Z         WHERE (Z.FUNCAO=10) AND " +
                Likes(line, "Z.") + " " + z + name("TOTOR") + liq + cd + m1liq + pad + d + name("LIQ_MES1") +
                atu + cd + m1atu + pad + d + name("ATU_MES1") + liq + cd + m2liq + std::string(14, ' ') + d +
                name("LIQ_MES2") + atu + cd + m2atu + std::string(14, ' ') + d +
                (first ? ") AS ATU_MES2 " : ") ") + (last ? "FROM CADCLI" : "FROM CADCLI ");
    }
    return text;
}

// The lines statements of the rewritten files: the definitions' outer queries alone.
std::string RecRzdaLinesText(bool t) {
    return "SELECT F.CODRE, SUM(F.TOTOR) TOTOR FROM RECDIS F WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' " +
           Clause(t, "F.EMPRESA") + " GROUP BY F.CODRE ";
}
std::string DedRzdaLinesText(bool t) {
    // The DED lines also select F.FICHA, the key the DED sums are grouped by (DedChanges groups by
    // K.FICHA), and like the definition they have no GROUP BY.
    return "SELECT F.FICHA, F.CODRE, F.TOTOR FROM RECDIS F WHERE CODRE LIKE '97%' " + Clause(t, "F.EMPRESA");
}
std::string DesRzdaLinesText(bool t) {
    return "SELECT F.CATEC, SUM(F.DOTAC) DOTAC FROM DESDIS F WHERE F.EXTRA='N' " + Clause(t, "F.EMPRESA") +
           " GROUP BY F.CATEC ";
}
std::string DfsRzdaLinesText(bool t) {
    return "SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC FROM DESDIS F WHERE F.EXTRA='N' " +
           Clause(t, "F.EMPRESA") + " GROUP BY F.FUNCAO, F.SUBFUNCAO ";
}
// Ignores ticked and lists only the eight codes, each selected once per CADCLI row and folded by
// UNION; the entity clause appears in the DSA sum statements instead.
std::string DsaOrcdLinesText(bool) {
    return "SELECT '1.11' COD FROM CADCLI UNION SELECT '1.12' FROM CADCLI UNION SELECT '1.13' FROM CADCLI "
           "UNION SELECT '1.20' FROM CADCLI UNION SELECT '1.30' FROM CADCLI UNION SELECT '2.10' FROM CADCLI "
           "UNION SELECT '2.20' FROM CADCLI UNION SELECT '2.30' FROM CADCLI";
}

struct StatementCase {
    const FileCard* card;
    // Builds the expected text for either ticking, so one entry covers both cases.
    std::string (*expected)(bool ticked);
};

// Five families of three entries each. Each family holds a generator that is not rewritten, the
// definition of the rewritten one, and the rewritten generator, whose text is its lines statement.
// In the health family DSO_ORCD sits beside DSA_ORCD. 15 entries × 2 tickings make 30 cases.
const StatementCase kStatements[] = {
    {&kDedOrcd, &DedOrcdText}, {&DefinitionOf(kDedRzda), &DedRzdaText}, {&kDedRzda, &DedRzdaLinesText},
    {&kDesOrcd, &DesOrcdText}, {&DefinitionOf(kDesRzda), &DesRzdaText}, {&kDesRzda, &DesRzdaLinesText},
    {&kDfsOrcd, &DfsOrcdText}, {&DefinitionOf(kDfsRzda), &DfsRzdaText}, {&kDfsRzda, &DfsRzdaLinesText},
    {&kDsoOrcd, &DsoOrcdText}, {&DefinitionOf(kDsaOrcd), &DsaOrcdText}, {&kDsaOrcd, &DsaOrcdLinesText},
    {&kRecOrcd, &RecOrcdText}, {&DefinitionOf(kRecRzda), &RecRzdaText}, {&kRecRzda, &RecRzdaLinesText},
};

class StatementTextTest : public testing::TestWithParam<std::tuple<StatementCase, bool>> {};

TEST_P(StatementTextTest, IsTheFixedText) {
    const auto& [c, ticked] = GetParam();
    // The names play no part; only the numbers 1 and 3 reach the clause.
    const std::vector<Entity> entities =
        ticked ? std::vector<Entity>{{1, "PREFEITURA"}, {3, "FUNDO"}} : std::vector<Entity>{};
    EXPECT_EQ(c.card->buildSql(kPeriod, EntityClause(entities)), c.expected(ticked));
}

std::string CaseName(const testing::TestParamInfo<std::tuple<StatementCase, bool>>& test) {
    const StatementCase& c = std::get<0>(test.param);
    // A definition is named after the file of the generator it defines.
    const auto entry = std::ranges::find_if(kOutputFiles, [&](const OutputFile& file) {
        // A definition is matched through the card whose definition it is; a generator is matched
        // directly.
        return file.card != nullptr && (file.card == c.card || &DefinitionOf(*file.card) == c.card);
    });
    // The definition of kDedRzda gets the file stem alone, while kDedRzda itself gets "_Program"
    // before the entity suffix. This works because DefinitionOf returns the same card for a
    // definition or for a generator that is not rewritten.
    return std::string(entry->Stem()) + (&DefinitionOf(*c.card) == c.card ? "" : "_Program") +
           (std::get<1>(test.param) ? "_Entities1And3" : "_NoEntity");
}

INSTANTIATE_TEST_SUITE_P(Files, StatementTextTest,
                         testing::Combine(testing::ValuesIn(kStatements), testing::Bool()), CaseName);

TEST(StatementTextTest, TheTableHasEveryGenerator) {
    // Only generators in kOutputFiles are checked; a definition missing from the table would not
    // be caught here.
    for (const OutputFile& step : kOutputFiles) {
        if (step.card == nullptr)
            continue;
        const auto found = std::find_if(std::begin(kStatements), std::end(kStatements),
                                        [&](const StatementCase& c) { return c.card == step.card; });
        EXPECT_NE(found, std::end(kStatements)) << step.Stem();
    }
}

// The statements of sums, one table and one pass each; "<E>" stands for the clause on E.EMPRESA.
const std::string kLineOfItem =
    "CASE WHEN E.CATEC LIKE '3.1.90.04%' OR E.CATEC LIKE '3.1.90.07%' OR E.CATEC LIKE '3.1.90.09%' OR "
    "E.CATEC LIKE '3.1.90.11%' OR E.CATEC LIKE '3.1.90.12%' OR E.CATEC LIKE '3.1.90.13%' OR E.CATEC LIKE "
    "'3.1.90.14%' THEN '1.11' WHEN E.CATEC LIKE '3.1.90.01%' THEN '1.12' WHEN E.CATEC LIKE '3.1.90.03%' THEN "
    "'1.13' WHEN E.CATEC LIKE '3.1.90.16%' OR E.CATEC LIKE '3.1.90.17%' OR E.CATEC LIKE '3.1.90.34%' THEN "
    "'1.20' WHEN E.CATEC LIKE '3.2.90%' THEN '1.30' WHEN E.CATEC LIKE '4.4%' THEN '2.10' WHEN E.CATEC LIKE "
    "'4.5%' THEN '2.20' WHEN E.CATEC LIKE '4.6%' THEN '2.30' END";

// One statement, chosen by index, from the list of sum statements a generator builds for the
// period.
struct SumsTextCase {
    const char* name;
    const FileCard* card;
    std::size_t count;    // statements of sums
    std::size_t index;    // the one written out
    std::string expected; // with "<E>" for the clause
};

class SumsStatementText : public testing::TestWithParam<std::tuple<SumsTextCase, bool>> {};

TEST_P(SumsStatementText, IsTheFixedText) {
    const auto& [c, ticked] = GetParam();
    const std::vector<Entity> entities =
        ticked ? std::vector<Entity>{{1, "PREFEITURA"}, {3, "FUNDO"}} : std::vector<Entity>{};
    const std::vector<SumStatement> statements = SumStatements(*c.card, kPeriod, EntityClause(entities));
    // The count is checked first so that the index is within range.
    ASSERT_EQ(statements.size(), c.count);
    std::string expected = c.expected;
    // Each placeholder is replaced until none is left; the clause never contains "<E>", so the
    // loop ends. For example, "IS NOT NULL<E>" becomes "IS NOT NULL and (  E.EMPRESA = 1 or
    // E.EMPRESA = 3)", the clause's own leading blank separating the two.
    for (std::size_t at; (at = expected.find("<E>")) != std::string::npos;)
        expected.replace(at, 3, Clause(ticked, "E.EMPRESA"));
    for (std::size_t at; (at = expected.find("<Z>")) != std::string::npos;)
        expected.replace(at, 3, Clause(ticked, "Z.EMPRESA"));
    EXPECT_EQ(statements[c.index].sql, expected);
}

// Each sum statement reads its movement table once over the whole bimester and splits the months
// with CASE inside SUM. It groups by FICHA and then LEFT JOINs the items. The IS NOT NULL test on
// the key then drops movements with no item, such as FICHA 99, just as the definitions' inner
// joins do.
INSTANTIATE_TEST_SUITE_P(
    Files, SumsStatementText,
    testing::Combine(
        testing::Values(
            SumsTextCase{
                "RecReceipts", &kRecRzda, 2, 0,
                "SELECT K.CODRE, SUM(K.M1) AS REA_MES1, SUM(K.M2) AS REA_MES2 FROM (SELECT E.CODRE AS "
                "CODRE, X.M1, X.M2 FROM (SELECT R.FICHA AS FICHA, SUM(CASE WHEN R.DTLAN>='03/01/2010' "
                "AND R.DTLAN<='03/31/2010' THEN R.VAREC END) AS M1, SUM(CASE WHEN R.DTLAN>='04/01/2010' "
                "AND R.DTLAN<='04/30/2010' THEN R.VAREC END) AS M2 FROM RECEIT R WHERE "
                "R.DTLAN>='03/01/2010' AND R.DTLAN<='04/30/2010' GROUP BY R.FICHA) X LEFT JOIN RECDIS E "
                "ON E.FICHA=X.FICHA WHERE E.CODRE IS NOT NULL<E>) K GROUP BY K.CODRE"},
            SumsTextCase{
                "DedChanges", &kDedRzda, 2, 1,
                "SELECT K.FICHA, SUM(K.M1) AS ATUALIZADO_MES1, SUM(K.M2) AS ATUALIZADO_MES2 FROM (SELECT "
                "E.FICHA AS FICHA, X.M1, X.M2 FROM (SELECT A.FICHA AS FICHA, SUM(CASE WHEN "
                "A.DTLAN<='03/31/2010' THEN A.VALOR END) AS M1, SUM(CASE WHEN A.DTLAN<='04/30/2010' THEN "
                "A.VALOR END) AS M2 FROM RECALP A WHERE A.DTLAN<='04/30/2010' GROUP BY A.FICHA) X LEFT "
                "JOIN RECDIS E ON E.FICHA=X.FICHA WHERE E.FICHA IS NOT NULL<E>) K GROUP BY K.FICHA"},
            SumsTextCase{
                "DesCommitments", &kDesRzda, 3, 0,
                "SELECT K.CATEC, SUM(K.M1) AS EMP_MES1, SUM(K.M2) AS EMP_MES2 FROM (SELECT E.CATEC AS "
                "CATEC, X.M1, X.M2 FROM (SELECT D.FICHA AS FICHA, SUM(CASE WHEN D.DATAE>='03/01/2010' "
                "AND D.DATAE<='03/31/2010' THEN D.VADEM END) AS M1, SUM(CASE WHEN D.DATAE>='04/01/2010' "
                "AND D.DATAE<='04/30/2010' THEN D.VADEM END) AS M2 FROM DESPES D WHERE "
                "D.DATAE>='03/01/2010' AND D.DATAE<='04/30/2010' GROUP BY D.FICHA) X LEFT JOIN DESDIS E "
                "ON E.FICHA=X.FICHA WHERE E.CATEC IS NOT NULL<E>) K GROUP BY K.CATEC"},
            SumsTextCase{
                "DfsLiquidations", &kDfsRzda, 3, 1,
                "SELECT K.FUNCAO, K.SUBFUNCAO, SUM(K.M1) AS LIQ_MES1, SUM(K.M2) AS LIQ_MES2 FROM (SELECT "
                "E.FUNCAO AS FUNCAO, E.SUBFUNCAO AS SUBFUNCAO, X.M1, X.M2 FROM (SELECT G.FICHA AS FICHA, "
                "SUM(CASE WHEN V.DATAE>='03/01/2010' AND V.DATAE<='03/31/2010' THEN V.VADEM END) AS M1, "
                "SUM(CASE WHEN V.DATAE>='04/01/2010' AND V.DATAE<='04/30/2010' THEN V.VADEM END) AS M2 "
                "FROM VIEWLIQ V INNER JOIN DESPES G ON G.PKEMP = V.PKEMP WHERE V.DATAE>='03/01/2010' AND "
                "V.DATAE<='04/30/2010' GROUP BY G.FICHA) X LEFT JOIN DESDIS E ON E.FICHA=X.FICHA WHERE "
                "E.FUNCAO IS NOT NULL AND E.SUBFUNCAO IS NOT NULL<E>) K GROUP BY K.FUNCAO, K.SUBFUNCAO"},
            SumsTextCase{"DsaBudget", &kDsaOrcd, 3, 0,
                         "SELECT K.COD, SUM(K.DOTAC) AS TOTOR FROM (SELECT " +
                             [] {
                                 // The budget comes from DESDIS itself under alias Z, so the CASE
                                 // is rewritten from E.CATEC to Z.CATEC, seven characters at a
                                 // time. "Z.CATEC" contains no "E.CATEC", so the loop ends.
                                 std::string z = kLineOfItem;
                                 for (std::size_t at; (at = z.find("E.CATEC")) != std::string::npos;)
                                     z.replace(at, 7, "Z.CATEC");
                                 return z;
                             }() +
                             " AS COD, Z.DOTAC FROM DESDIS Z WHERE (Z.FUNCAO=10) <Z>) K GROUP BY K.COD"},
            SumsTextCase{
                "DsaChanges", &kDsaOrcd, 3, 2,
                "SELECT K.COD, SUM(K.M1) AS ATU_MES1, SUM(K.M2) AS ATU_MES2 FROM (SELECT " + kLineOfItem +
                    " AS COD, X.M1, X.M2 FROM (SELECT A.FICHA AS FICHA, SUM(CASE WHEN "
                    "A.DTLAN<='03/31/2010' THEN A.VALOR END) AS M1, SUM(CASE WHEN A.DTLAN<='04/30/2010' "
                    "THEN A.VALOR END) AS M2 FROM DESALD A WHERE A.DTLAN<='04/30/2010' GROUP BY A.FICHA) X "
                    "LEFT JOIN DESDIS E ON E.FICHA=X.FICHA WHERE (E.FUNCAO=10)<E>) K GROUP BY K.COD"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<SumsTextCase, bool>>& test) {
        // Case names such as "DsaBudget_Entities1And3".
        return std::string(std::get<0>(test.param).name) +
               (std::get<1>(test.param) ? "_Entities1And3" : "_NoEntity");
    });

// A program line's code, the alias placed before CATEC, the text appended after the closing
// parenthesis, and the whole expected condition.
struct ConditionCase {
    const char* code;
    const char* alias;
    const char* tail;
    const char* expected;
};

class HealthElementCondition : public testing::TestWithParam<ConditionCase> {};

TEST_P(HealthElementCondition, BreaksAfterTheSecondFourthAndSixthTerm) {
    const ConditionCase& c = GetParam();
    // Searches the program's lines for the code, checks the first match and returns; if no line
    // has the code, the test fails.
    for (const health::StatementLine& line : health::StatementLines()) {
        if (line.code == c.code) {
            EXPECT_EQ(health::ElementCondition(line, c.alias, c.tail), c.expected);
            return;
        }
    }
    FAIL() << "no statement line " << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HealthElementCondition,
    testing::Values(ConditionCase{"1.20", "", " ",
                                  "              (CATEC LIKE '3.1.90.16%' OR CATEC LIKE '3.1.90.17%' OR "
                                  "               CATEC LIKE '3.1.90.34%') "},
                    ConditionCase{"1.11", "D.", " AND ",
                                  "              (D.CATEC LIKE '3.1.90.04%' OR D.CATEC LIKE '3.1.90.07%' OR "
                                  "               D.CATEC LIKE '3.1.90.09%' OR D.CATEC LIKE '3.1.90.11%' OR "
                                  "               D.CATEC LIKE '3.1.90.12%' OR D.CATEC LIKE '3.1.90.13%' OR "
                                  "               D.CATEC LIKE '3.1.90.14%') AND "},
                    ConditionCase{"1.12", "Z.", " ", "              (Z.CATEC LIKE '3.1.90.01%') "},
                    ConditionCase{"1.13", "", " ", "              (CATEC LIKE '3.1.90.03%') "},
                    ConditionCase{"1.30", "", " ", "              (CATEC LIKE '3.2.90%') "},
                    ConditionCase{"2.10", "", " ", "              (CATEC LIKE '4.4%') "},
                    ConditionCase{"2.20", "", " ", "              (CATEC LIKE '4.5%') "},
                    ConditionCase{"2.30", "", " ", "              (CATEC LIKE '4.6%') "}));

TEST(HealthStatementLines, EightCodesInBranchOrder) {
    std::string codes;
    // Every code is followed by a blank, which is why the expected text ends with one.
    for (const health::StatementLine& line : health::StatementLines())
        codes += std::string(line.code) + " ";
    EXPECT_EQ(codes, "1.11 1.12 1.13 1.20 1.30 2.10 2.20 2.30 ");
}

} // namespace
} // namespace lrf
