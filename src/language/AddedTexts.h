// SPDX-License-Identifier: MIT
#pragma once

// Catalogue indices of the texts that the configurator adds to the maker's catalogue, all in the block
// 6200..6399, which the maker's catalogue leaves empty. Each text's English default stands in
// DefaultTexts.cpp under the same index; a language file translates it like any other entry.
namespace AddedTexts {

inline constexpr int First = 6200;
inline constexpr int Last = 6399;

// 6200..6269: the table editors (problems list, many rows, spreadsheet files, undo)
inline constexpr int Undo = 6200;
inline constexpr int Redo = 6201;
inline constexpr int CopyRows = 6202;
inline constexpr int CutRows = 6203;
inline constexpr int PasteRows = 6204;
inline constexpr int DeleteRows = 6205;
inline constexpr int InsertRows = 6206;
inline constexpr int FillSeries = 6207;
inline constexpr int ExportCsv = 6208;
inline constexpr int ImportCsv = 6209;
inline constexpr int DeleteSelectedRows = 6210;
inline constexpr int OverwriteRows = 6211;
inline constexpr int PasteDoesNotFit = 6212;
inline constexpr int NothingToPaste = 6213;
inline constexpr int FillSeriesBadRow = 6214;
inline constexpr int DiscardChanges = 6215;
inline constexpr int ImportRefused = 6216;
inline constexpr int ImportWarnings = 6217;
inline constexpr int CsvFiles = 6218;
inline constexpr int FillSeriesHint = 6219;
inline constexpr int Problems = 6220;
inline constexpr int NoProblems = 6221;
inline constexpr int ProblemsCount = 6222;
inline constexpr int ProblemPlace = 6223;
inline constexpr int PayloadBudget = 6224;
inline constexpr int PayloadNotSet = 6225;
inline constexpr int RuleBytes = 6226;
inline constexpr int RulesTooLong = 6227;
inline constexpr int GenerateKey = 6228;
inline constexpr int GenerateKeyHint = 6229;
inline constexpr int ShowKeys = 6230;
inline constexpr int Filter = 6231;
inline constexpr int FilterHint = 6232;

// 6270..6319: the data map and the commissioning report
inline constexpr int MapButton = 6270;
inline constexpr int MapButtonHint = 6271;
inline constexpr int ReportButton = 6272;
inline constexpr int ReportButtonHint = 6273;
inline constexpr int MapTitle = 6274;
inline constexpr int MapRoleFree = 6275;
inline constexpr int MapRoleVariable = 6276;
inline constexpr int MapRoleUplink = 6277;
inline constexpr int MapRoleDownlink = 6278;
inline constexpr int MapRoleVariableUplink = 6279;
inline constexpr int MapRoleVariableDownlink = 6280;
inline constexpr int MapRoleUplinkDownlink = 6281;
inline constexpr int MapRoleAll = 6282;
inline constexpr int MapRoleConflict = 6283;
inline constexpr int MapFindings = 6284;
inline constexpr int MapByte = 6285;
inline constexpr int MapUplinkRow = 6286;
inline constexpr int MapDownlinkRow = 6287;
inline constexpr int MapVariableRow = 6288;
inline constexpr int MapVariablesOverlap = 6289;
inline constexpr int MapDownlinkReadOnly = 6290;
inline constexpr int MapDownlinkReadWrite = 6291;
inline constexpr int MapUplinkCuts = 6292;
inline constexpr int MapUplinkPastEnd = 6293;
inline constexpr int MapDownlinkPastEnd = 6294;
inline constexpr int MapVariablePastEnd = 6295;
inline constexpr int MapNoFindings = 6296;
inline constexpr int MapNote = 6297;
inline constexpr int MapWarning = 6298;
inline constexpr int MapClose = 6299;
inline constexpr int ReportTitle = 6300;
inline constexpr int ReportConfiguration = 6301;
inline constexpr int ReportFolder = 6302;
inline constexpr int ReportDate = 6303;
inline constexpr int ReportConfigurator = 6304;
inline constexpr int ReportParameters = 6305;
inline constexpr int ReportUplink = 6306;
inline constexpr int ReportDownlink = 6307;
inline constexpr int ReportCheck = 6308;
inline constexpr int ReportImages = 6309;
inline constexpr int ReportHistory = 6310;
inline constexpr int ReportAskKeys = 6311;
inline constexpr int ReportImageMatches = 6312;
inline constexpr int ReportImageDiffers = 6313;
inline constexpr int ReportImageMissing = 6314;
inline constexpr int ReportSaveTitle = 6315;
inline constexpr int ReportNoHistory = 6316;
inline constexpr int ReportMasked = 6317;
inline constexpr int ReportNoFindings = 6318;
inline constexpr int ReportSize = 6319;

// 6320..6369: the update road (outcome, lock, history, many converters). "%s" stands for a name, filled
// by UpdateOperation::fillText.
inline constexpr int UpdateSucceeded = 6320;     // updater ended with status 0
inline constexpr int UpdateFailedStatus = 6321;  // %d: the updater's exit status
inline constexpr int UpdateCrashed = 6322;       // the updater crashed
inline constexpr int UpdaterStillRunning = 6323; // %d: seconds waited
inline constexpr int UpdaterRunning = 6324;      // %d: seconds so far
inline constexpr int CheckingDevice = 6325;      // during the reachability check
inline constexpr int UpdateLocked = 6326;        // %s: the holder
inline constexpr int FirmwareMissing = 6327;     // %s: the firmware file
inline constexpr int ImageMissing = 6328;        // %s: the image file
inline constexpr int PathNotCarried = 6329;      // %s: the path, %s: the character
inline constexpr int ConfigurationGone = 6330;   // %s: the name, %s: the folder
inline constexpr int SecondInstance = 6331;      // %s: the other instance
inline constexpr int StatusDone = 6332;          // %d: seconds
inline constexpr int StatusFailed = 6333;        // %d: seconds
inline constexpr int StatusStillRunning = 6334;  // %d: seconds
inline constexpr int HistoryNotWritten = 6335;   // %s: the file error

// 6370..6389: installation and platform
inline constexpr int DataFolderCaption = 6370; // the About window's line naming the data folder

// 6390..6399: core operations

} // namespace AddedTexts
