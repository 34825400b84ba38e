// SPDX-License-Identifier: MIT
#pragma once

// Catalogue indices of the texts that the configurator adds to the maker's catalogue, all in the block
// 6200..6399, which the maker's catalogue leaves empty. Each text's English default stands in
// DefaultTexts.cpp under the same index; a language file translates it like any other entry.
namespace AddedTexts {

inline constexpr int First = 6200;
inline constexpr int Last = 6399;

// 6200..6269: the table editors (problems list, many rows, spreadsheet files, undo)

// 6270..6319: the data map and the commissioning report

// 6320..6369: the update road (outcome, lock, history, many converters)

// 6370..6389: installation and platform
inline constexpr int DataFolderCaption = 6370; // the About window's line naming the data folder

// 6390..6399: core operations

} // namespace AddedTexts
