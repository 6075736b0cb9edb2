#include "widgets/expander.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "core/gbk.h"

namespace corvaly {

Expander::Expander(std::string_view gbkTitle, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), content_(new QWidget(this)) {
  header_->setText(toQString(gbkTitle));
  header_->setCheckable(true);
  header_->setChecked(true);
  header_->setArrowType(Qt::DownArrow);
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setAutoRaise(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(content_);
  connect(header_, &QToolButton::toggled, this, &Expander::setExpanded);
}

bool Expander::isExpanded() const { return header_->isChecked(); }

void Expander::setExpanded(bool expanded) {
  header_->setChecked(expanded);
  header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  content_->setVisible(expanded);
}

}  // namespace corvaly
