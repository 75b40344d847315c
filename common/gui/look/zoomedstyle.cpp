#include "look/zoomedstyle.h"

#include <QWidget>

ZoomedStyle::ZoomedStyle(qreal factor) : m_factor(factor) { }

ZoomedStyle *ZoomedStyle::of(QWidget *window, qreal factor)
{
    if (factor == 1)
        return nullptr;
    const QString name = QStringLiteral("zoomedStyle%1").arg(qRound(factor * 100));
    auto *style = window->findChild<ZoomedStyle *>(name, Qt::FindDirectChildrenOnly);
    if (!style) {
        style = new ZoomedStyle(factor);
        style->setObjectName(name);
        style->setParent(window);
    }
    return style;
}

int ZoomedStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    // Not the margins a style adds inside a button, which sizeFromContents grows, nor a column
    // header's sort mark, which would stand on a line of its own below the header's name.
    switch (metric) {
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_SmallIconSize:
    case PM_LargeIconSize:
    case PM_IconViewIconSize:
    case PM_ListViewIconSize:
    case PM_ButtonIconSize:
    case PM_ToolBarIconSize:
    case PM_TabBarIconSize:
    case PM_MessageBoxIconSize:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_MenuButtonIndicator:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuScrollerHeight:
    case PM_MenuTearoffHeight:
    case PM_SubMenuOverlap:
    case PM_ToolTipLabelFrameWidth:
    case PM_SplitterWidth:
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
    case PM_FocusFrameHMargin:
    case PM_FocusFrameVMargin:
    case PM_TreeViewIndentation:
        return qRound(size * m_factor);
    default:
        return size;
    }
}

QSize ZoomedStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
    const QSize &contents, const QWidget *widget) const
{
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
    case CT_PushButton:
    case CT_ToolButton:
    case CT_ComboBox:
    case CT_MenuItem:
    case CT_MenuBarItem:
    case CT_LineEdit:
    case CT_CheckBox:
    case CT_RadioButton:
    case CT_SpinBox: {
        // The contents (a text at the zoomed font, an icon at the zoomed size) are as large as
        // they should be already: only the room the style adds around them grows.
        const QSize room = (size - contents).expandedTo(QSize(0, 0));
        return contents + QSize(qRound(room.width() * m_factor), qRound(room.height() * m_factor));
    }
    default:
        return size;
    }
}

int ZoomedStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
    Qt::Orientation orientation, const QStyleOption *option, const QWidget *widget) const
{
    return qRound(
        QProxyStyle::layoutSpacing(control1, control2, orientation, option, widget) * m_factor);
}
