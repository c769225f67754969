/*
 * Defines the global Form2 pointer, null at first, and its window's constructor.
 */
#include "app/session_state.h"

TForm2* Form2 = nullptr;

TForm2::TForm2(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Form2")); }

#include "moc_session_state.cpp"
