// SPDX-License-Identifier: MIT
#include "ParsedConfiguration.h"

#include "common/ReadFile.h"
#include "common/XmlTree.h"

#include <QDir>

// Field order is parGen, loRaWAN, opcUa, matching ConfigFiles.
ConfigFiles ConfigFiles::inFolder(const QString& configFolder) {
    const QDir dir(configFolder);
    return {dir.filePath(QStringLiteral("ParGen.xml")), dir.filePath(QStringLiteral("LoRaWAN_SetAccess.xml")),
            dir.filePath(QStringLiteral("OPC_UA_Server.xml"))};
}

ParsedConfiguration ParsedConfiguration::read(const ConfigFiles& files) {
    ParsedConfiguration c;
    c.files = files;
    // An empty path returns nothing without a problem; a FileError becomes a problem tagged with
    // its file, so read never throws from loading.
    const auto load = [&c](File file, const QString& path) -> std::optional<Xml::Tree> {
        if (path.isEmpty())
            return std::nullopt; // a file the caller does not need
        try {
            return Xml::loadTree(path);
        } catch (const FileError& e) {
            c.problems.append({file, e});
            return std::nullopt;
        }
    };

    // Without ParGen.xml, parameters keep noFileDefaults and lora its default.
    if (const std::optional<Xml::Tree> tree = load(File::ParGen, files.parGen)) {
        c.parGen = ParGenKeys::fromRoot(tree->firstNodeAsRoot());
        c.parameters = ParGenSet::fromKeys(*c.parGen);
        c.lora = ParGen::loRaSettings(*c.parGen);
    }

    if (const std::optional<Xml::Tree> tree = load(File::OpcUa, files.opcUa)) {
        // The editor's rows come from the tree without throwing; a refusal of the device's rows is
        // a problem, yet variableTexts stays set.
        c.variableTexts = OpcUaVariables::contentsOf(*tree).rows;
        try {
            c.variables = RuleFiles::opcUaRows(*tree, files.opcUa);
        } catch (const FileError& e) {
            c.problems.append({File::OpcUa, e});
        }
    }

    if (const std::optional<Xml::Tree> tree = load(File::LoRaWAN, files.loRaWAN)) {
        c.ruleTexts = LoRaWAN::rulesOf(*tree);
        try {
            // Read after ParGen.xml because the device's rows depend on lora.variablePort.
            c.rules = RuleFiles::loRaWANRows(*tree, files.loRaWAN, c.lora.variablePort);
        } catch (const FileError& e) {
            c.problems.append({File::LoRaWAN, e});
        }
    }
    return c;
}

ParsedConfiguration ParsedConfiguration::readFolder(const QString& configFolder) {
    return read(ConfigFiles::inFolder(configFolder));
}

ParsedConfiguration ParsedConfiguration::fromParts(const ParGenSet& parameters, const LoRaWAN::RuleLists& rules,
                                                   const QList<OpcUaVariable>& variables, const ConfigFiles& files) {
    ParsedConfiguration c;
    c.files = files;
    c.parGen = ParGenKeys::fromSet(parameters);
    c.parameters = parameters;
    c.lora = ParGen::loRaSettings(*c.parGen);
    c.ruleTexts = rules;
    c.rules = RuleFiles::loRaWANRows(rules, c.lora.variablePort);
    c.variableTexts = variables;
    c.variables = RuleFiles::opcUaRows(variables);
    return c;
}

// The pointer points into `problems`; it is valid only while this object and that list are
// unchanged.
const FileError* ParsedConfiguration::problem(File file) const {
    for (const Problem& p : problems)
        if (p.file == file)
            return &p.error;
    return nullptr;
}

void ParsedConfiguration::throwFirstProblem() const {
    // This fixed order decides which problem is thrown, not the order problems were added.
    for (const File file : {File::ParGen, File::OpcUa, File::LoRaWAN})
        if (const FileError* e = problem(file))
            throw *e;
}
