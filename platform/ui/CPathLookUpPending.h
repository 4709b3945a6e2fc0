#pragma once

/// A dialog's action that waits on a look-up (CPathLookUp) without waiting in a loop of its own:
/// the action starts the look-up and returns, the dialog stays live, and the answer is acted on
/// when it comes. What the user types meanwhile goes where they aim it, as always; a box standing
/// over the dialog takes its keys and clicks, and the answer waits for it to go. Once the look-up
/// has run kAfxLookUpShown, a line at the dialog's foot says what it waits for: the dialog grows at
/// its foot by the line's room while it shows, so that no control moves when it comes or goes, and
/// no empty band stands below the buttons at rest.

#include "platform/ui/CPathLookUp.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;

class CPathLookUpPending {
public:
    /// Gives pDialog (which owns a layout) its waiting line, hidden until a look-up shows in it.
    explicit CPathLookUpPending(QWidget* pDialog);
    /// A look-up pending is dropped: its answer, should it come, stays with its thread.
    ~CPathLookUpPending();
    CPathLookUpPending(const CPathLookUpPending&) = delete;
    CPathLookUpPending& operator=(const CPathLookUpPending&) = delete;

    /// Starts fnWork off this thread, keyed by strKey as CPathLookUp is; strWhat (a path, UTF-8)
    /// is what the line names. fnAnswered(bAnswered) is called once the work has returned (TRUE)
    /// or the system gave it no thread (FALSE), when the dialog is shown and no other modal window
    /// or popup stands over it; never when Drop or another Start came first, the dialog was closed,
    /// or the session ends. Input that came before the answer is taken first, where it was aimed.
    void Start(std::function<void()> fnWork, std::string strKey, const std::string& strWhat,
               std::function<void(bool bAnswered)> fnAnswered);
    /// Forgets the look-up pending, if any; the line goes back to its resting text.
    void Drop();
    /// The line's text (UTF-8; empty: none) while no look-up shows in it: work of the dialog's own
    /// that it waits for, such as a folder being read.
    void SetRestingLine(const std::string& strText);
    bool IsPending() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_pImpl;
};

/// Starts fnLookUp as CPathLookUpPending::Start does; fnAnswered gets its result, or nothing when
/// it threw or was given no thread.
template <class TResult>
void AfxLookUpPending(CPathLookUpPending& pending, std::function<TResult()> fnLookUp, std::string strKey,
                      const std::string& strWhat, std::function<void(std::optional<TResult>)> fnAnswered)
{
    auto pResult = std::make_shared<std::optional<TResult>>();
    pending.Start([pResult, fn = std::move(fnLookUp)] { pResult->emplace(fn()); }, std::move(strKey), strWhat,
                  [pResult, fn = std::move(fnAnswered)](bool bAnswered) {
                      fn(bAnswered ? std::move(*pResult) : std::nullopt);
                  });
}
