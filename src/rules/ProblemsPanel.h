// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QListWidget;
class QToolButton;

// Every problem of an editor's tables at once: a summary button ("2 errors, 1 warnings") that
// shows or hides the list, and the list, one line per problem with its place. A double-click on a line
// asks the editor to show that cell.
class ProblemsPanel : public QObject {
    Q_OBJECT
public:
    struct Problem {
        bool error = true;
        int page = 0; // the editor's page (0 when it has one)
        int row = 0;  // grid row
        int column = 0;
        QString text; // the line shown, place included
        bool operator==(const Problem&) const = default;
    };

    // The summary button and the list are made as children of `buttonParent` and `listParent`; the
    // editor places them.
    ProblemsPanel(QWidget* buttonParent, QWidget* listParent);

    void setProblems(const QList<Problem>& problems);
    const QList<Problem>& problems() const { return m_problems; }

    QToolButton* summary() const { return m_summary; }
    QListWidget* list() const { return m_list; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    // The summary's texts: "%d errors, %d warnings" and "No problems".
    void setTexts(const QString& count, const QString& none);

Q_SIGNALS:
    void jump(int page, int row, int column);
    void expandedChanged(bool expanded);

private:
    void updateSummary();

    QToolButton* m_summary;
    QListWidget* m_list;
    QList<Problem> m_problems;
    QString m_countText;
    QString m_noneText;
};
