#pragma once
// The regional settings the files depend on, read from the environment's locale.
#include <QChar>
#include <QString>

class QLocale;

namespace lrf {

struct RegionalSettings {
    QChar decimalSeparator = u',';

    // From QLocale::system(); a C or POSIX environment means Portuguese (Brazil). Outside Windows the
    // decimal separator is that of the locale named by LC_ALL, LC_NUMERIC or LANG, in that order.
    static RegionalSettings FromSystem();
    // The same for a given locale; "C" means Portuguese (Brazil).
    static RegionalSettings FromLocale(const QLocale& locale);
};

// Said at a run's start and in the conferência's header when the files will not carry the decimal comma
// of a Brazilian machine; empty when they will.
QString DecimalSeparatorNotice(const RegionalSettings& regional);

} // namespace lrf
