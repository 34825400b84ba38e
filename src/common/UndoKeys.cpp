// SPDX-License-Identifier: MIT
#include "UndoKeys.h"

#include <QAction>
#include <QKeySequence>
#include <QUndoStack>
#include <QWidget>

QUndoStack* addUndoStack(QWidget* window) {
    // Parented to the window, so the stack and its actions go with it.
    auto* stack = new QUndoStack(window);
    QAction* undo = stack->createUndoAction(window);
    undo->setObjectName(QStringLiteral("A_Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = stack->createRedoAction(window);
    redo->setObjectName(QStringLiteral("A_Redo"));
    // Redo has two keys, so it takes setShortcuts with a list.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Added to the window itself, whose shortcut context reaches any focused child widget.
    window->addAction(undo);
    window->addAction(redo);
    return stack;
}
