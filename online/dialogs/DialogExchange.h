#pragma once

/// The exchanges the online dialogs run with the maker's server while they keep painting: each on
/// an online worker (OnlineWorkers.h), so the stop at exit reaches it like every other, and stopped
/// at once when its dialog closes, so that no exchange outlives the dialog that started it.

#include <functional>

class CWnd;

/// Runs fnExchange on an online worker while the dialog dispatches its messages (see
/// AfxRunWorkWhileDispatching); returns once the worker has ended. When the dialog closes
/// meanwhile, the exchange is stopped and fails at once; one whose dialog is no longer shown when
/// it is asked for (closed already, destroyed, or ended and hidden) is stopped before it opens
/// anything. The exchange must not touch windows.
void RunDialogExchange(CWnd* pDialog, const std::function<void()>& fnExchange);
