#pragma once

/// For tests alone: a hold in a pane's print job, which the program never sets.

#include <functional>

/// Runs on the thread that makes the white page, just before it makes it, so that a test can hold
/// the page's making there; empty (the default) runs nothing.
void SetPanePrintPageStartHook(std::function<void()> fnHook);
