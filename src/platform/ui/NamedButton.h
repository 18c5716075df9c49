#pragma once
// A push button with an object name, the way screens make the buttons their tests and the
// accessibility tree find by name.
class QPushButton;
class QString;
class QWidget;

QPushButton* namedButton(const QString& text, const char* name, QWidget* parent);
