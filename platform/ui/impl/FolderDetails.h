#pragma once

/// The details of a folder's entries (kind, size, date, where a link leads), looked at after their
/// names are listed, as a file manager fills its rows in. An entry on a mount that stopped
/// answering holds whoever looks at it in the kernel until the mount answers: each is looked at
/// with a deadline, and one that does not answer within it is left to its thread while another
/// thread goes on with the rest, so that one dead entry holds only its own row.

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

struct CEntryDetail {
    int nId = -1;           // the entry's place among the paths looked at
    bool bFolder = false;   // a link: what it leads to
    bool bLink = false;
    bool bBroken = false;   // a link that leads nowhere (or round in a circle)
    qint64 nBytes = -1;     // -1 for a folder or a broken link
    qint64 msModified = -1; // since the epoch
};

/// One entry's details, looked at now: a link is followed. Nothing when the entry is gone. May
/// wait for good on a mount that stopped answering.
std::optional<CEntryDetail> AfxDetailsOf(const QByteArray& path);

/// Looks at each path's details on threads of their own, calling fnGive on this thread with each
/// batch as it comes (nId: the path's index), until all are given, fnDropped says the listing is
/// no longer wanted, or too many entries are stuck. bSettled tells that every entry has been
/// looked at but those stuck (given once with or without details). An entry whose look-up has not answered within
/// kAfxLookUpAnswer is left to its thread, its details never given; a path that one of these
/// threads is still stuck on (from this listing or an earlier one) is not looked at again.
void AfxLookAtDetails(std::vector<QByteArray> paths,
                      const std::function<void(std::vector<CEntryDetail>, bool bSettled)>& fnGive,
                      const std::function<bool()>& fnDropped);
