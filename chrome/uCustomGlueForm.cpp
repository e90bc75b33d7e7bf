#include "uCustomGlueForm.h"

TCustomGlueForm::TCustomGlueForm(QWidget* parent) : QWidget(parent) {}

TCustomGlueForm::~TCustomGlueForm() = default;

void TCustomGlueForm::SetPosition(int left, int top) { move(left, top); }
