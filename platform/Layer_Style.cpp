// Layer_Style.cpp: the style the layer's widgets are drawn with.
//
// It is the toolkit's own style with one change: a scroll bar's thumb is a solid grey block,
// clearly darker than its trough (lighter on a dark palette), as desktop scroll bars are drawn.
// The toolkit's default style draws the thumb as a near-white gradient on a light-grey trough,
// so that in a small control the trough reads as the thumb.
#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include "platform/Qt_Widgets.h"

namespace {

class LayerStyle : public QProxyStyle {
 public:
  explicit LayerStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // Trough and arrows as the base style draws them, then the thumb on top.
    QStyleOptionSlider rest(*bar);
    rest.subControls &= ~SC_ScrollBarSlider;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    if (!(bar->subControls & SC_ScrollBarSlider)) return;
    QRect thumb = subControlRect(control, bar, SC_ScrollBarSlider, widget);
    if (thumb.isEmpty()) return;
    // A margin across the bar lets the trough show on both sides of the thumb.
    thumb = bar->orientation == Qt::Horizontal ? thumb.adjusted(1, 2, -1, -2)
                                               : thumb.adjusted(2, 1, -2, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ThumbColor(*bar));
    painter->drawRoundedRect(QRectF(thumb), 2, 2);
    painter->restore();
  }

 private:
  // Darker as the pointer rests on the thumb and again while it is dragged.
  static QColor ThumbColor(const QStyleOptionSlider& bar) {
    const QColor face = bar.palette.color(QPalette::Button);
    const bool bActive = (bar.activeSubControls & SC_ScrollBarSlider) != 0;
    int factor = 145;
    if (bActive && (bar.state & State_Sunken))
      factor = 210;
    else if (bActive && (bar.state & State_MouseOver))
      factor = 170;
    if (!(bar.state & State_Enabled)) factor = 115;
    return face.lightness() < 128 ? face.lighter(factor + 40) : face.darker(factor);
  }
};

}  // namespace

void InstallLayerStyle() {
  // Built on whichever style the toolkit chose (or the user asked for).
  QApplication::setStyle(new LayerStyle(QApplication::style()->name()));
}
