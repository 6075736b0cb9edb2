/*
 * Builds a plain notice that a newer version exists, with one button that accepts and so closes
 * the dialog.
 */
#include "update/ui/form_update.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/form_main.h"

namespace corvaly {

TFormUpdate::TFormUpdate(TFormMain& owner) : QDialog(&owner) {
  setObjectName(QStringLiteral("FormUpdate"));
  setWindowTitle(QStringLiteral("软件更新"));
  auto* text = new QLabel(QStringLiteral("Corvaly 有新版本可用。"), this);
  auto* close = new QPushButton(QStringLiteral("关  闭"), this);
  close->setAccessibleName(QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(close, 0, Qt::AlignRight);
}

// The caller owns the window, yet owner is also its Qt parent, so the pointer must be released
// before owner is destroyed.
std::unique_ptr<QDialog> createUpdateWindow(TFormMain& owner) { return std::make_unique<TFormUpdate>(owner); }

}  // namespace corvaly
