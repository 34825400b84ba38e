// SPDX-License-Identifier: MIT
#pragma once

class QUndoStack;
class QWidget;

// A window's undo stack with its two actions, "A_Undo" (Ctrl+Z) and "A_Redo" (Ctrl+Y, Ctrl+Shift+Z), added
// to the window so that their keys work wherever its focus is. The stack belongs to the window.
QUndoStack* addUndoStack(QWidget* window);
