// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/expander.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/gbk.h"

namespace corvaly {

// Stacks a title row over a content widget and folds by hiding the content. The header button's
// checked state is the record of the fold, and its toggled signal leads to setExpanded.
Expander::Expander(std::string_view gbkTitle, QWidget* parent)
    : QWidget(parent),
      header_(new QToolButton(this)),
      titleRow_(new QHBoxLayout),
      content_(new QWidget(this)) {
  header_->setObjectName(QStringLiteral("foldButton"));
  header_->setText(toQString(gbkTitle));
  header_->setCheckable(true);
  header_->setChecked(true);
  header_->setArrowType(Qt::DownArrow);
  header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header_->setAutoRaise(true);
  titleRow_->setContentsMargins(0, 0, 0, 0);
  titleRow_->addWidget(header_);
  titleRow_->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(titleRow_);
  layout->addWidget(content_);
  // Connected after the button is first checked, so that building the panel does not run
  // setExpanded.
  connect(header_, &QToolButton::toggled, this, &Expander::setExpanded);
}

bool Expander::isExpanded() const { return header_->isChecked(); }

void Expander::setExpanded(bool expanded) {
  // Asks for the content's own hidden flag, since isVisible is also false while a parent is
  // hidden.
  const bool changed = content_->isHidden() == expanded;
  header_->setChecked(expanded);
  header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
  content_->setVisible(expanded);
  if (changed) emit expandedChanged(expanded);
}

// Expects the row as the constructor left it, with the title at 0 and the stretch at 1. takeAt
// gives up ownership of the item, hence the delete.
void Expander::setTitleRowWidget(QWidget* widget) {
  // In place of the stretch that kept the title at the left.
  delete titleRow_->takeAt(1);
  titleRow_->addSpacing(12);
  titleRow_->addWidget(widget, 1);
}

}  // namespace corvaly
