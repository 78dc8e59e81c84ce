// W03's sums: the year's execution of each category or function and subfunction with a line of its own.
#include "export/check/judging/Judging.h"

namespace lrf::check {

using namespace Qt::StringLiterals;

std::map<std::vector<std::string>, ExecutionSums> ExecutionByKey(const Figures& figures, FileIndex file) {
    // Only keys with a line in the file: what has none (extra-budget items alone) is no excess the court
    // sees, and W02 tells what of the budget's is left out.
    const ExecutionLines lines(figures.expense);
    std::map<std::vector<std::string>, ExecutionSums> sums;
    for (const ExpenseGroup& g : figures.expense) {
        if (file == kExecution.byCategory ? !lines.HasCategory(g) : !lines.HasPair(g))
            continue;
        ExecutionSums& s = sums[file == kExecution.byCategory ? std::vector{*g.catec}
                                                              : std::vector{*g.funcao, *g.subfuncao}];
        s.committed += g.empYear;
        s.liquidated += g.liqYear;
        s.allocation += g.dotac;
        s.allocation += g.altTo[1];
    }
    return sums;
}

QString ExecutionName(const std::vector<std::string>& key) {
    if (key.size() == 2 && ZeroOrBlank(key[0]) && ZeroOrBlank(key[1]))
        return u"sem função e subfunção"_s;
    QStringList parts;
    for (const std::string& field : key)
        parts << KeyText(field);
    return parts.join(u'/');
}

std::vector<ExecutionExcess> ExcessesToList(const CheckContext& context) {
    std::vector<ExecutionExcess> excesses;
    for (const FileIndex file : {kExecution.byCategory, kExecution.byFunction}) {
        if (!context.files[file].Usable())
            continue;
        int shown = 0; // as many as the finding lists
        for (const auto& [key, sums] : ExecutionByKey(context.figures, file)) {
            if (sums.OverLiquidated() && shown++ < kRowsListed)
                excesses.push_back({file, key, true});
            if (sums.OverAllocation() && shown++ < kRowsListed)
                excesses.push_back({file, key, false});
        }
    }
    return excesses;
}

} // namespace lrf::check
