// SPDX-License-Identifier: MIT
#pragma once

#include "rules/ConfigChecker.h"

class TextCatalogue;

// The configuration check of `tessaro-cli check` in the form the editors and the table import take it.
// `texts` must outlive the checker.
ConfigChecker editorChecker(const TextCatalogue& texts);
