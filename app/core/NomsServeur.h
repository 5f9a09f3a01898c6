#pragma once
// How texts name the server a session talks to and why its last operation
// failed (panel 3, the log, the scan's end).
#include "net/ftpsend.h"
#include "rtl/Types.h"

// Why the client's last operation failed: the socket's error text and
// code when it has one, else the server's last reply, else "no reply";
// the connection's failures (not the server's replies) name the server
// they concern, as RaisonConnexion.
String RaisonEchec(const TFTPSend& FTP);
// The server the client connects to, as error texts name it: host, ":"
// and port, an IPv6 host in brackets.
String ServeurFTP(const TFTPSend& FTP);
// A failure of the control connection itself: ServeurFTP, ": ", then the
// socket's error text and code, or "no reply" when the connection ended
// without one.
String RaisonConnexion(const TFTPSend& FTP);
// The server's last reply, or, when the last command got none, why
// (RaisonConnexion): a closing 421 is told in the server's own words.
String ReponseServeur(const TFTPSend& FTP);
// Why a listing failed: the server's reply, or, where the server had
// accepted every command (PASV's 227, LIST's 150), the data connection's
// error, naming where it went.
String RaisonListe(const TFTPSend& FTP);
// Which server and account a connection reaches: host (in any case), port
// and user.
String CleServeur(const String& Host, const String& Port, const String& User);
// The root name without a start folder: host, ":" and the port.
String NomRacineHote(const String& Host, Integer Port);
// Whether a refused CWD's reply (Code, and its text Reponse) says that the
// path is not a folder: a permanent refusal (5xx) giving the system's
// reason "Not a directory" or "No such file or directory", whatever its
// case. A reply that gives no reason, or another one (permission), says
// nothing of it.
bool RefusPasUnDossier(Integer Code, const String& Reponse);
// Whether the last command found the control connection gone: no reply at
// all, or the server's "closing the connection" (421), which answers no
// command.
bool ConnexionTombee(const TFTPSend& FTP);
