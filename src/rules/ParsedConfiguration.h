// SPDX-License-Identifier: MIT
#pragma once

#include "LoRaWANSetAccess.h"
#include "OpcUaVariables.h"
#include "RuleFiles.h"
#include "common/FileError.h"
#include "params/ParGenKeys.h"
#include "params/ParGenSet.h"

#include <QList>
#include <QString>
#include <optional>

// The three files of a configuration.
struct ConfigFiles {
    QString parGen;  // ParGen.xml
    QString loRaWAN; // LoRaWAN_SetAccess.xml
    QString opcUa;   // OPC_UA_Server.xml

    static ConfigFiles inFolder(const QString& configFolder);
};

// A configuration as it was read, once: every command (a button, a verb of tessaro-cli) reads it with
// one call and hands it to each check, the image builder and whatever else looks at the configuration.
// Each file is parsed once; the editors' rows and the device's rows of a file both come from that one
// parse, each row with its row number in the file. A file that does not exist leaves its parts empty;
// a file that cannot be read or parsed does so too, and is one entry of `problems`.
//
// Where the editors and the device read a value differently, the difference is written once, here or
// in the reader it names:
//  - LoRa_Payload_Size: the parameter editor shows (and writes back) the maximum of the region and
//    data rate (`parameters`); the rule editor, the payload check and the image take the stored number
//    (`lora`), missing or not a number giving 0 for the checks and 1 for the image.
//  - OPC_UA_Server.xml: the editor takes the document's first node as the root (`variableTexts`); the
//    device finds the element OPC_UA_Server wherever it stands (`variables`). The editor unchecks a row
//    only for Enable "N"; the device takes a row only for Enable "Y".
//  - A LoRaWAN_SetAccess.xml without one of its lists: the editor shows it empty; the device's rows are
//    refused (a problem).
struct ParsedConfiguration {
    enum class File { ParGen, LoRaWAN, OpcUa };

    struct Problem {
        File file;
        FileError error;
    };

    // Reads the three files (an empty path: a file the caller does not need, as if it did not exist).
    // Never throws: what cannot be read is a problem.
    static ParsedConfiguration read(const ConfigFiles& files);
    static ParsedConfiguration readFolder(const QString& configFolder);

    // A configuration that is not (or not yet) stored: the parameter editor's set, the rule editor's
    // rows and the variable editor's rows, read as if the editors had written them into `files`
    // (which only name them in messages).
    static ParsedConfiguration fromParts(const ParGenSet& parameters, const LoRaWAN::RuleLists& rules,
                                         const QList<OpcUaVariable>& variables, const ConfigFiles& files = {});

    ConfigFiles files;

    // ParGen.xml: its keys (nothing when it does not exist or cannot be read), the set the parameter
    // editor shows, and the LoRaWAN settings the rule editor and the images share.
    std::optional<ParGenKeys> parGen;
    ParGenSet parameters = ParGenSet::noFileDefaults();
    ParGen::LoRaSettings lora;

    // LoRaWAN_SetAccess.xml: the editor's text rows (every row, nothing when the file does not exist)
    // and the rows the device gets (nothing also when the file lacks one of its lists).
    std::optional<LoRaWAN::RuleLists> ruleTexts;
    std::optional<RuleFiles::LoRaWANLists> rules;

    // OPC_UA_Server.xml: the editor's rows and the enabled variables the device gets.
    std::optional<QList<OpcUaVariable>> variableTexts;
    std::optional<QList<RuleFiles::OpcUaVariable>> variables;

    QList<Problem> problems;

    // The rule editor's settings: payload size and port mode.
    LoRaWAN::Settings loRaWANSettings() const { return LoRaWAN::settingsFrom(lora); }
    // The first problem of `file`, if any.
    const FileError* problem(File file) const;
    // Throws the first problem (in the order ParGen.xml, OPC_UA_Server.xml, LoRaWAN_SetAccess.xml, the
    // order of the build); for the operations that cannot go on over a file they could not read.
    void throwFirstProblem() const;
};
