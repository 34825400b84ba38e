// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// How the device-facing readers (image builder, payload check, configuration check) read the texts
// of the configuration files. Only ASCII is ever interpreted; anything else is kept or refused as it
// stands, so a value never depends on the locale.
namespace TextValues {

// An optional '+' or '-' followed by ASCII digits, nothing else (no blanks), within the signed 32-bit
// range; anything else gives nothing.
std::optional<qint32> toInt32(QStringView text);

// `text` without the characters with codes 0 to 32 at either end.
QString trimControls(QStringView text);

// `text` with the ASCII letters a-z changed to A-Z; every other character is kept.
QString asciiUpper(QStringView text);

// The one keyword normaliser: `text` trimmed of codes 0 to 32 and with a-z upper-cased, nothing else.
// Every reader that compares a file's text with a keyword ("VARIABLE", "PUBLIC", a region) goes
// through it, so a no-break space, U+3000 or a dotless i never reads as the keyword in one place and
// as something else in another.
QString keyword(QStringView text);

// True when `a` and `b` are equal once a-z and A-Z are taken as one; no other character is folded.
bool equalIgnoringAsciiCase(QStringView a, QStringView b);

// A check-box text of the rule files read leniently: "Y" as a keyword.
bool isYes(QStringView text);

} // namespace TextValues
