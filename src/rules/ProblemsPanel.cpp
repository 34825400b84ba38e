// SPDX-License-Identifier: MIT
#include "ProblemsPanel.h"

#include "common/TextFormat.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

ProblemsPanel::ProblemsPanel(QWidget* buttonParent, QWidget* listParent)
    : QObject(buttonParent)
    , m_summary(new QToolButton(buttonParent))
    , m_list(new QListWidget(listParent)) {
    m_summary->setObjectName(QStringLiteral("Btn_Problems"));
    m_summary->setCheckable(true);
    m_summary->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_summary->setAutoRaise(true);
    m_list->setObjectName(QStringLiteral("LB_Problems"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->hide();
    // The button's checked state is the only record of whether the list is open. A user click and
    // setExpanded both go through this handler, which shows or hides the list and emits
    // expandedChanged.
    connect(m_summary, &QToolButton::toggled, this, [this](bool on) {
        m_list->setVisible(on);
        Q_EMIT expandedChanged(on);
    });
    // setProblems adds one item per problem in the same order, so an item's list row is its index
    // in m_problems. The bounds check drops an item that is not found (row -1).
    const auto jumpTo = [this](QListWidgetItem* item) {
        const int at = m_list->row(item);
        if (at >= 0 && at < m_problems.size()) {
            const Problem& p = m_problems[at];
            Q_EMIT jump(p.page, p.row, p.column);
        }
    };
    // A double-click and activation (for example Enter on the selected line) lead to the same
    // jump.
    connect(m_list, &QListWidget::itemDoubleClicked, this, jumpTo);
    connect(m_list, &QListWidget::itemActivated, this, jumpTo);
    // Runs once at construction, so the button shows the none text and an icon before any problems
    // are set. That text is empty until setTexts is called.
    updateSummary();
}

bool ProblemsPanel::isExpanded() const {
    return m_summary->isChecked();
}

void ProblemsPanel::setExpanded(bool expanded) {
    m_summary->setChecked(expanded);
}

void ProblemsPanel::setTexts(const QString& count, const QString& none) {
    m_countText = count;
    m_noneText = none;
    updateSummary();
}

void ProblemsPanel::setProblems(const QList<Problem>& problems) {
    // An equal list returns early without touching the widget, so the current selection and scroll
    // position stay.
    if (problems == m_problems)
        return;
    m_problems = problems;
    m_list->clear();
    const QStyle* style = QApplication::style();
    const QIcon error = style->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warning = style->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const Problem& p : m_problems)
        m_list->addItem(new QListWidgetItem(p.error ? error : warning, p.text));
    updateSummary();
}

void ProblemsPanel::updateSummary() {
    // Every problem not flagged as an error counts as a warning. For example, three problems with
    // one error give errors 1 and warnings 2. The warning icon appears only when errors is 0.
    const qsizetype errors =
        std::count_if(m_problems.cbegin(), m_problems.cend(), [](const Problem& p) { return p.error; });
    const qsizetype warnings = m_problems.size() - errors;
    const QStyle* style = QApplication::style();
    if (m_problems.isEmpty()) {
        m_summary->setText(m_noneText);
        m_summary->setIcon(style->standardIcon(QStyle::SP_DialogApplyButton));
    } else {
        // The two counts fill the count text in order: errors first, then warnings.
        m_summary->setText(TextFormat::withNumbers(m_countText, {errors, warnings}));
        m_summary->setIcon(
            style->standardIcon(errors > 0 ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning));
    }
}
