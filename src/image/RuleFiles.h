// SPDX-License-Identifier: MIT
#pragma once

// The device-level rows moved down to rules/, where the parsed configuration holds them.
#include "rules/RuleFiles.h"
