// Each rewritten file's statement as first written, by correlated sub-selects: what the program's
// statements must equal byte for byte. The program never runs these; the tests and the benchmark do.
#include "bench/definitions/FileDefinitions.h"

#include "bench/definitions/SubSelects.h"
#include "export/base/EntityFilter.h"
#include "export/base/RecordConventions.h"
#include "export/files/HealthStatementLines.h"
#include "export/files/OutputFiles.h"
#include "settings/Join.h"

#include <iterator>
#include <string>
#include <utility>

namespace lrf {
namespace {

using expense::Source;
using health::StatementLine;

// REC_RZDA.TXT as first written, one correlated sub-select per code and column; it defines the file and
// is kept for the tests and the benchmark. The sub-selects take the ticked entities too, through the item E
// they join, so that a line's postings and alterations belong to the same entities as its budget. An entity
// exported alone must not carry the revenue of the others that share its codes.
std::string RecRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subSelectClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);
    return Join({
        "SELECT F.CODRE, SUM(F.TOTOR) TOTOR,     (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E "
        "ON E.FICHA=R.FICHA        WHERE (E.CODRE=F.CODRE) AND              (R.DTLAN>='",
        dates.month1Start,
        "' AND R.DTLAN<='",
        dates.month1End,
        "')",
        subSelectClause,
        ") AS REA_MES1, ",
        "    (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN<='",
        dates.month1End,
        "')",
        subSelectClause,
        ") AS ATU_MES1, ",
        "    (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN>='",
        dates.month2Start,
        "' AND R.DTLAN<='",
        dates.month2End,
        "')",
        subSelectClause,
        ") AS REA_MES2, ",
        "    (SELECT SUM(R.VALOR) FROM RECALP R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "       WHERE (E.CODRE=F.CODRE) AND ",
        "             (R.DTLAN<='",
        dates.month2End,
        "')",
        subSelectClause,
        ") AS ATU_MES2 ",
        "FROM RECDIS F ",
        "WHERE SUBSTRING(F.CODRE FROM 1 FOR 1)<>'9' ",
        entityClause,
        " ",
        "GROUP BY F.CODRE ",
    });
}

// DED_RZDA.TXT as first written (kept for the tests and the benchmark): one line per item, and each line sums
// its own item's postings and alterations (E is the outer row F itself); matching on the code instead would
// count every item of a shared code on each of its lines.
std::string DedRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subSelectClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);
    return Join({
        "SELECT F.CODRE, F.TOTOR,  (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E "
        "ON E.FICHA=R.FICHA    WHERE E.FICHA=F.FICHA AND R.DTLAN>='",
        dates.month1Start,
        "' AND R.DTLAN<='",
        dates.month1End,
        "' ",
        subSelectClause,
        " ) AS MES1, ",
        " (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND A.DTLAN<='",
        dates.month1End,
        "' ",
        subSelectClause,
        " ) AS ATUALIZADO_MES1, ",
        " (SELECT SUM(R.VAREC) FROM RECEIT R INNER JOIN RECDIS E ON E.FICHA=R.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND R.DTLAN>='",
        dates.month2Start,
        "' AND R.DTLAN<='",
        dates.month2End,
        "' ",
        subSelectClause,
        " ) AS MES2, ",
        " (SELECT SUM(A.VALOR) FROM RECALP A INNER JOIN RECDIS E ON E.FICHA=A.FICHA ",
        "   WHERE E.FICHA=F.FICHA AND A.DTLAN<='",
        dates.month2End,
        "' ",
        subSelectClause,
        " ) AS ATUALIZADO_MES2 ",
        "FROM RECDIS F ",
        "WHERE CODRE LIKE '97%' ",
        entityClause,
    });
}

// DES_RZDA.TXT as first written (kept for the tests and the benchmark). The outer query keeps only EXTRA 'N'
// items; the sub-selects sum over every item of the category, so the amounts of the other items still count
// where their category has a line.
std::string DesRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);

    std::string sql = "SELECT F.CATEC, SUM(F.DOTAC) DOTAC,";
    sql += expense::MonthSubSelects([&](const expense::SubSelectColumn& column) {
        const std::string_view date = expense::DateColumn(column.source);
        return Join({"      WHERE E.CATEC=F.CATEC AND ", date, ">='",
                     expense::MonthStart(dates, column.month), "' AND ", date, "<='",
                     expense::MonthEnd(dates, column.month), "' ", subClause, " )"});
    });
    sql += "FROM DESDIS F ";
    sql += "WHERE F.EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY F.CATEC ";
    return sql;
}

// DFS_RZDA.TXT as first written (kept for the tests and the benchmark). Commitments and liquidations are the
// month's own; the allocation changes run from the start of the year up to the month's last day, so that
// DOTAC plus them is the allocation as updated at that day.
std::string DfsRzdaDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("F.EMPRESA");
    const std::string subClause = entities.For("E.EMPRESA");
    const PeriodTexts dates(period);

    std::string sql = "SELECT F.FUNCAO, F.SUBFUNCAO, SUM(F.DOTAC) AS DOTAC, ";
    sql += expense::MonthSubSelects([&](const expense::SubSelectColumn& column) {
        const std::string link =
            "      WHERE E.FUNCAO=F.FUNCAO AND E.SUBFUNCAO=F.SUBFUNCAO " + subClause + " ";
        if (column.source == Source::AllocationChanges)
            return Join({link, "        AND D.DTLAN<='", expense::MonthEnd(dates, column.month), "')"});
        return Join({link, "        AND D.DATAE>='", expense::MonthStart(dates, column.month),
                     "' AND D.DATAE<='", expense::MonthEnd(dates, column.month), "')"});
    });
    sql += "FROM DESDIS F ";
    sql += "WHERE F.EXTRA='N' ";
    sql += entityClause;
    sql += " ";
    sql += "GROUP BY F.FUNCAO, F.SUBFUNCAO ";
    return sql;
}

enum class Execution { Liquidated, Changed };

struct ExecutionColumn {
    std::string_view name;
    Execution kind;
    bool firstMonth;
};

constexpr ExecutionColumn kExecutionColumns[] = {
    {"LIQ_MES1", Execution::Liquidated, true},
    {"ATU_MES1", Execution::Changed, true},
    {"LIQ_MES2", Execution::Liquidated, false},
    {"ATU_MES2", Execution::Changed, false},
};

// DSA_ORCD.TXT as first written (kept for the tests and the benchmark). Liquidations are the month's own; the
// allocation changes run up to the month's last day with no lower bound, so that TOTOR plus them is the
// allocation as updated at that day, as in DFS_RZDA.TXT.
std::string DsaOrcdDefinitionSql(const Period& period, const EntityClause& entities) {
    const std::string entityClause = entities.For("Z.EMPRESA");
    const std::string lineClause = entities.For("D.EMPRESA");
    const PeriodTexts dates(period);

    return health::BranchPerLine(
        [&](const StatementLine& line, bool first) {
            std::string sql = "       (SELECT SUM(Z.DOTAC) FROM DESDIS Z ";
            sql += "        WHERE (Z.FUNCAO=10) AND ";
            sql += health::ElementCondition(line, "Z.", " ");
            sql += entityClause;
            sql += first ? ") AS TOTOR, " : "), ";

            for (const ExecutionColumn& column : kExecutionColumns) {
                const bool liquidated = column.kind == Execution::Liquidated;
                if (liquidated) {
                    sql += "       (SELECT SUM(V.VADEM) FROM VIEWLIQ V ";
                    sql += "     INNER JOIN DESPES G ON G.PKEMP = V.PKEMP ";
                    sql += "     INNER JOIN DESDIS D ON D.FICHA=G.FICHA ";
                } else {
                    sql += "       (SELECT SUM(V.VALOR) FROM DESALD V ";
                    sql += "        INNER JOIN DESDIS D ON D.FICHA=V.FICHA ";
                }
                sql += "        WHERE (D.FUNCAO=10) AND ";
                sql += health::ElementCondition(line, "D.", " AND ");
                if (liquidated) {
                    sql += "              (V.DATAE>='";
                    sql += column.firstMonth ? dates.month1Start : dates.month2Start;
                    sql += "' AND V.DATAE<='";
                } else {
                    sql += "              (V.DTLAN<='";
                }
                sql += column.firstMonth ? dates.month1End : dates.month2End;
                sql += "') ";
                sql += std::string(first && column.firstMonth ? 15 : 14, ' ');
                sql += lineClause;
                const bool last = &column == &kExecutionColumns[std::size(kExecutionColumns) - 1];
                if (first) {
                    sql += ") AS ";
                    sql += column.name;
                    sql += last ? " " : ", ";
                } else {
                    sql += last ? ") " : "), ";
                }
            }
            return sql;
        },
        false);
}

// A definition reads and writes its file as the program's card does; only its statement differs.
FileCard DefinitionCard(const FileCard& card, std::string (*sql)(const Period&, const EntityClause&)) {
    return {card.fileName, card.layout, sql};
}

} // namespace

const FileCard& DefinitionOf(const FileCard& card) {
    static const std::pair<const FileCard*, const FileCard> rewritten[] = {
        {&kDedRzda, DefinitionCard(kDedRzda, &DedRzdaDefinitionSql)},
        {&kDesRzda, DefinitionCard(kDesRzda, &DesRzdaDefinitionSql)},
        {&kDfsRzda, DefinitionCard(kDfsRzda, &DfsRzdaDefinitionSql)},
        {&kDsaOrcd, DefinitionCard(kDsaOrcd, &DsaOrcdDefinitionSql)},
        {&kRecRzda, DefinitionCard(kRecRzda, &RecRzdaDefinitionSql)},
    };
    for (const auto& [program, definition] : rewritten) {
        if (program == &card)
            return definition;
    }
    return card;
}

} // namespace lrf
