// FTP on libcurl for a receiver's files: log in, list a folder, download a
// file, upload a file under a temporary name and rename it over the target,
// delete a file, make and remove a folder. Explicit TLS (AUTH TLS) when the
// server offers it, plain FTP otherwise. One connection is kept for the
// session. Transfers run on the calling thread, which calls the pump hook
// while it waits. Error texts name what failed and never hold the password.
// No resume.
#pragma once

#include <vector>

#include "common/text.h"
#include "platform/http_download.h"

namespace net {

// An upload goes to the target's name followed by this, then is renamed.
inline constexpr char kFtpUploadSuffix[] = ".ovn_upload";

struct FtpAccount {
  Text host;  // "name", "name:port" or "[v6 address]:port"; port 21 by default
  Text user;
  Text password;
};

struct FtpOptions {
  // As for the listing download.
  long connectTimeoutMs = 15000;
  long stallSeconds = 20;
  long stallBytesPerSecond = 1;
  long totalTimeoutSeconds = 600;
  int64_t maxListingBytes = int64_t{4} * 1024 * 1024;
  int pumpIntervalMs = 10;
  // Receivers make their own TLS certificates, which no authority signs: by
  // default the TLS connection is encrypted but its certificate is not
  // checked. When set, the certificate must be signed by trustedCertificates
  // (or the system's authorities) and name the host.
  bool checkCertificate = false;
  Text trustedCertificates;
};

// How the control connection of a session is protected.
enum class FtpSecurity { kNotConnected, kTls, kPlain };

struct FtpSessionState;
struct FtpSession {
  FtpSessionState* state = nullptr;
};

// Connects and logs in. False with errorText saying why (refused connection,
// unknown host, wrong user or password, time-out); the session is then
// closed. FtpSecurityOf tells afterwards whether TLS was used.
bool OpenFtpSession(FtpSession& session, const FtpAccount& account, const FtpOptions& options,
                    const PumpHook& pump, Text& errorText);
FtpSecurity FtpSecurityOf(const FtpSession& session);
void CloseFtpSession(FtpSession& session);

// Remote paths are absolute ("/etc/enigma2/lamedb"); folders may end in "/".

// The names of the entries of a folder (files and folders, without path).
bool FtpListFolder(FtpSession& session, const Text& folder, std::vector<Text>& names,
                   const PumpHook& pump, Text& errorText);
// As FtpListFolder, but a folder the server will not enter (missing, or no
// folder) gives true with present false and no names.
bool FtpListFolderIfPresent(FtpSession& session, const Text& folder, std::vector<Text>& names,
                            bool& present, const PumpHook& pump, Text& errorText);
// Downloads into localPath + kPartSuffix, which replaces localPath only when
// the whole file came; on failure neither is left.
bool FtpDownloadFile(FtpSession& session, const Text& remotePath, const Text& localPath,
                     const PumpHook& pump, Text& errorText);
// Uploads to remotePath + kFtpUploadSuffix, then renames that over
// remotePath, so remotePath holds the old or the whole new file, never a
// part. A failed upload's temporary file is deleted when the server lets it.
bool FtpUploadFile(FtpSession& session, const Text& localPath, const Text& remotePath,
                   const PumpHook& pump, Text& errorText);
bool FtpDeleteFile(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                   Text& errorText);
// Makes one folder (its parent must exist) / removes an empty one.
bool FtpMakeFolder(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                   Text& errorText);
bool FtpRemoveFolder(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                     Text& errorText);

}  // namespace net
