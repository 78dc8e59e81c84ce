#pragma once
// The database and the output files hold single-byte Windows-1252 text; the program's own texts are UTF-8.
#include <QString>
#include <string>
#include <string_view>

namespace lrf {

QString FromWindows1252(std::string_view bytes);
// Characters without a Windows-1252 byte become "?".
std::string ToWindows1252(const QString& text);
// Text from the database or a file as a terminal or a text report shows it: each control character
// (CR, LF, ESC, NUL...) as a visible "\x1B", so that none starts a line or recolours the terminal.
QString ControlsShown(const QString& text);

} // namespace lrf
