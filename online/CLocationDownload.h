#pragma once

/// The work of the location editor's "Download / Sync. locations" without the dialog: one login
/// request to the maker's server ("/PHP/cppgetlist.php"), the reply's markers, and the enciphered
/// location file "locdata.dat" (2048 bytes, the payload and zero bytes, Blowfish CFB under the
/// data key from the zero block) in the per-user data folder, written through a temporary file.
/// The dialog shows the status texts and refills its online list after an update.

#include "online/CSettingsStore.h"
#include "platform/core/CString.h"

#include <functional>

class CLocationDownload {
public:
    /// How a download ended; each has its status text (StatusText).
    enum EOutcome {
        NotSent,     ///< no login (prompt cancelled), or one without "@" after its first character (told as wrong)
        CantConnect, ///< no answer from the server
        UserWrong,   ///< the server refused the login ("USERWRONG")
        NoMarkers,   ///< the reply lacks "CHN" or "MNH", or "MNH" stands before the payload: nothing written
        NotWritten,  ///< the file could not be written; the stored one stays
        Updated,     ///< the file was written and the list is to be refilled
    };
    /// What a reply holds, tested in this order.
    enum EReply { NoAnswer, Rejected, Incomplete, Payload };

    static constexpr int kFileSize = 2048;
    static constexpr char kFileName[] = "locdata.dat";

    /// Asks for a login (the login dialog): TRUE with the two texts when confirmed.
    using LoginPrompt = std::function<BOOL(CString& strEmail, CString& strPassword)>;
    /// Shows a status text in the dialog's status line.
    using StatusSink = std::function<void(const CString& strStatus)>;

    /// Tells the user that a typed login could not be kept (no secret store answered).
    using LoginNotKeptSink = std::function<void()>;

    /// Runs the request exchange it is given and returns when it is done, e.g. on a worker thread
    /// while the window keeps painting. The exchange touches no window and no setting.
    using ExchangeRunner = std::function<void(const std::function<void()>& fnExchange)>;

    /// The whole download: the login from the store, else from the prompt (stored, whatever it
    /// is, and read back; when the store could not keep it, the typed login serves this download
    /// and loginNotKept hears it once), the request, the reply, the file. The status sink sees ""
    /// first, "Downloading ..." before the request, then the outcome's text. Only the exchange with
    /// the server goes through runExchange (none: on the calling thread); the prompt, the sinks
    /// and the file stay on the calling thread.
    static EOutcome Download(CSettingsStore& store, const LoginPrompt& askLogin, const StatusSink& showStatus,
                             const ExchangeRunner& runExchange = nullptr,
                             const LoginNotKeptSink& loginNotKept = nullptr);

    /// The request text for the e-mail and password as stored: the e-mail lower-cased and
    /// form-encoded, the password as the lower-case hex MD5 of it.
    static CString BuildRequest(const CString& strHost, CString strEmail, const CString& strPassword);
    /// The reply's meaning; for Payload the text from 4 characters after the first "CHN" up to the
    /// first "MNH", cut to 2047 characters (Incomplete when "MNH" stands before that start).
    static EReply ParseReply(const CString& strReply, CString& strPayload);
    /// Writes the payload enciphered as "locdata.dat"; FALSE when it could not be written.
    static BOOL WriteLocationFile(const CString& strPayload);
    /// The file's 2048 bytes for a payload (cut to 2047 characters).
    static std::string EncipherPayload(const CString& strPayload);
    /// The status line's text for an outcome, in the user's language ("" for NotSent).
    static CString StatusText(EOutcome eOutcome);
};
