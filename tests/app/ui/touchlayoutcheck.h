#pragma once

// What a person checks on a touch screen, from the geometry of the window's named controls as
// laid out now: each visible control lies whole inside the window (or, in a scroll area, is
// reached by scrolling up and down, never sideways) and overlaps no sibling, its
// caption fits, every target a finger touches has the touch size with room around it, and list
// rows are tall with text large enough to read at arm's length.

#include "kit/touchmetrics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QTableView>
#include <QWidget>

namespace balvora::test {

inline QString describe(const QWidget *w, const QRect &r)
{
    return QStringLiteral("%1 (%2 at %3,%4 %5x%6)")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

inline bool isTouchTarget(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w);
}

inline QStringList layoutProblems(QWidget *window)
{
    const qreal dpiScale = qMax<qreal>(1.0, (window->screen() ? window->screen()->logicalDotsPerInch() : 96.0) / 96.0);
    const int minTarget = int(TouchMetrics::MinimumTarget * dpiScale);
    const int minGap = int(TouchMetrics::MinimumGap * dpiScale);
    const int minText = int(TouchMetrics::MinimumListText * dpiScale);

    struct Control
    {
        QWidget *widget;
        QRect rect;   // in the window's coordinates
        const QScrollArea *scroll;   // the scroll area it moves in, if any
    };
    QList<Control> controls;
    QStringList problems;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->window() != window || !w->isVisibleTo(window))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        // A control in a scroll area (a settings tab taller than the panel) is reached by scrolling
        // up and down: it may stand outside the view, but its content must not be wider than it.
        const QScrollArea *scroll = nullptr;
        for (QWidget *p = w->parentWidget(); p && p != window && !scroll; p = p->parentWidget())
            scroll = qobject_cast<const QScrollArea *>(p);
        controls.append({w, r, scroll});
        if (scroll && w == scroll->widget() && w->width() > scroll->viewport()->width())
            problems << describe(w, r) + QStringLiteral(" is wider than its scroll area (%1 px)").arg(scroll->viewport()->width());
        if (!scroll && !window->rect().contains(r))
            problems << describe(w, r) + QStringLiteral(" is not inside the window");
        for (QWidget *p = w->parentWidget(); p && p != window && !scroll; p = p->parentWidget()) {
            const QRect pr(p->mapTo(window, QPoint(0, 0)), p->size());
            if (!pr.contains(r)) {
                problems << describe(w, r) + QStringLiteral(" is cut off by ") + describe(p, pr);
                break;
            }
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const int text = QFontMetrics(b->font()).horizontalAdvance(b->text().trimmed());
            const bool iconBeside = !b->icon().isNull() && !qobject_cast<QAbstractItemView *>(w)
                && b->property("toolButtonStyle").toInt() != Qt::ToolButtonTextUnderIcon;
            const int need = text + (iconBeside ? b->iconSize().width() : 0);
            if (need > b->width())
                problems << describe(w, r) + QStringLiteral(" cuts its caption \"%1\" (needs %2 px)").arg(b->text()).arg(need);
        }
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->wordWrap() && l->pixmap().isNull()) {
            int widest = 0;
            for (const QString &line : l->text().split(QLatin1Char('\n')))
                widest = qMax(widest, QFontMetrics(l->font()).horizontalAdvance(line));
            if (widest > l->contentsRect().width())
                problems << describe(w, r) + QStringLiteral(" cuts its text \"%1\"").arg(l->text());
        }
        if (isTouchTarget(w) && (r.width() < minTarget || r.height() < minTarget))
            problems << describe(w, r) + QStringLiteral(" is smaller than a touch target (%1 px)").arg(minTarget);
        if (auto *view = qobject_cast<QTableView *>(w)) {
            if (view->verticalHeader()->defaultSectionSize() < minTarget)
                problems << describe(w, r) + QStringLiteral(" has rows lower than %1 px").arg(minTarget);
            if (QFontInfo(view->font()).pixelSize() < minText)
                problems << describe(w, r) + QStringLiteral(" has text smaller than %1 px").arg(minText);
        }
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->count() > 0) {
            if (combo->view()->sizeHintForRow(0) < minTarget)
                problems << describe(w, r) + QStringLiteral(" has popup rows lower than %1 px").arg(minTarget);
        }
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i];
            const Control &b = controls[j];
            // One scrolled and one fixed: where they meet depends on the scrolling.
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget) || a.scroll != b.scroll)
                continue;
            if (a.widget->parentWidget() == b.widget->parentWidget() && a.rect.intersects(b.rect))
                problems << describe(a.widget, a.rect) + QStringLiteral(" overlaps ") + describe(b.widget, b.rect);
            else if (isTouchTarget(a.widget) && isTouchTarget(b.widget)
                     && a.rect.adjusted(-(minGap - 1), -(minGap - 1), minGap - 1, minGap - 1).intersects(b.rect))
                problems << describe(a.widget, a.rect) + QStringLiteral(" is closer than %1 px to ").arg(minGap) + describe(b.widget, b.rect);
        }
    }
    return problems;
}

} // namespace balvora::test
