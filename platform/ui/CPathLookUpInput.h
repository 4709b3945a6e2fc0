#pragma once

/// The user's input while a look-up is waited for (CPathLookUp::Wait). Nothing typed is lost: keys
/// and clicks are held, and once the wait is over and its caller has acted on the answer they are
/// given, in the order they came, to what they were meant for (the field or button they were
/// typed or clicked into, if it is still shown), shortcuts included; keys already queued when the
/// wait began are held too. A click in a list, whose rows may change with the answer, cannot act
/// later: it is refused, and the list shown disabled while the wait lasts. The waiting dialog's
/// Cancel button, Escape and the window manager's close end the dialog at once.

class QWidget;

class CPathLookUpInput {
public:
    /// Holds the user's input from now on for a wait of pDialog (may be null), until End.
    static void Begin(QWidget* pDialog);
    /// The wait begun last is over; what was held is given after the caller's present work.
    static void End();
    /// Whether input given now would be held (a wait runs, or held input is still to be given).
    static bool IsHolding();
};
