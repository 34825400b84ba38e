// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct AppState;

// The program settings file Tessaro.xml in the program folder: last configuration, last device
// address, language, the four option flags and the column widths set in the table editors.
namespace SettingsFile {

inline const QString FileName = QStringLiteral("Tessaro.xml");

QString filePath(const AppState& state);

// The bounds of a remembered column width in pixels; a width outside them is not remembered.
inline constexpr int MinColumnWidth = 8;
inline constexpr int MaxColumnWidth = 2000;
// At most this many columns of one table are remembered.
inline constexpr int MaxColumns = 64;

// "40,0,120": one width per column, 0 for the editor's own. Reading gives 0 for an entry that is not a
// whole number within the bounds, and drops trailing zeros.
QList<int> parseColumnWidths(const QString& text);
QString columnWidthsText(const QList<int>& widths);
// Remembers `width` for `column` in `widths` (a width outside the bounds forgets it).
void rememberColumnWidth(QList<int>& widths, int column, int width);
// `defaults` with every remembered width put in its place.
QList<int> withRememberedWidths(QList<int> defaults, const QList<int>& remembered);

// Reads the settings file into `state` (ActiveConfigName, LastIpAddress, LanguageName, the four flags and
// the column widths). Every value is looked up on its own and takes its default when its element is
// missing. A file that is missing, unreadable or not well-formed gives every default; nothing is reported.
void Read_Setting(AppState& state);

// The document Save_Setting writes: no declaration, no indentation, UTF-8.
QByteArray toXml(const AppState& state);

// Replaces the settings file through a temporary file; throws FileError when it cannot be written.
void Save_Setting(const AppState& state);

} // namespace SettingsFile
