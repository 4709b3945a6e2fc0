#pragma once

/// The print dialog's boxes about an output's name: the text, names included, is shown as plain
/// text exactly as given, wrapped where the line is full without a character added, in a box no
/// taller than its screen. A line too long for that is shortened in its middle, and the box's
/// details then hold the whole text to select and copy.

class QString;
class QWidget;

class CPrintDialogBox {
public:
    /// Asks text (a question) with Yes and No, No the default; true for Yes.
    static bool Ask(QWidget* pParent, const QString& title, const QString& text);
    /// Tells text (a refusal) with OK.
    static void Warn(QWidget* pParent, const QString& title, const QString& text);
};
