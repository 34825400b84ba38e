// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// Which images went into which converter, and when: one record per update, appended to
// UpdateHistory.xml in the configuration's folder.
//
//   <Update_History>
//     <Update>
//       <Date_Time>2026-12-13T03:20:00+01:00</Date_Time> <IP_Address>192.168.2.10</IP_Address>
//       <Option>firmware+configuration</Option> <Read_Back>1</Read_Back>
//       <SHA256_Bank1>…64 hex digits…</SHA256_Bank1> <SHA256_Bank2>…</SHA256_Bank2>
//       <Updater_Exit>0</Updater_Exit>   (a number, "crashed" or "still running")
//     </Update>
//   </Update_History>
namespace UpdateHistory {

inline const QString FileName = QStringLiteral("UpdateHistory.xml");

struct Record {
    QDateTime when;
    QString address;
    QString option; // as `tessaro-cli update --option` spells it
    bool readBack = true;
    QString sha256Bank1; // lower-case hex; empty when the image was not there
    QString sha256Bank2;
    std::optional<int> exitStatus; // the updater's; none while it was still running or it crashed
    bool stillRunning = false;     // the configurator stopped waiting for it
    bool crashed = false;

    // "0", "3", "crashed" or "still running".
    QString exitText() const;
};

// ConfigFolder/UpdateHistory.xml.
QString path(const QString& configFolder);

// Every record, oldest first; none when the file is not there. FileError when it cannot be read.
QList<Record> read(const QString& configFolder);

// The address of the last update, if any; an unreadable history gives none.
std::optional<QString> lastAddress(const QString& configFolder);

// Appends one record, rewriting the file atomically. FileError when it cannot be read or written; the
// earlier file then stays whole.
void append(const QString& configFolder, const Record& record);

// The hex SHA-256 of a file; empty when the file is not there or cannot be read.
QString sha256OfFile(const QString& path);

} // namespace UpdateHistory
