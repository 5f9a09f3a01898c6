#include "app/core/NomsServeur.h"

#include "rtl/SysUtils.h"

String NomRacineHote(const String& Host, Integer Port) { return Host + u":" + IntToStr(Port); }

String CleServeur(const String& Host, const String& Port, const String& User) {
  return LowerCase(Host) + u":" + Port + u" " + User;
}

String ServeurFTP(const TFTPSend& FTP) {
  const String& hote = FTP.TargetHost;
  return (hote.find(u':') == String::npos ? hote : u"[" + hote + u"]") + u":" + FTP.TargetPort;
}

String RaisonConnexion(const TFTPSend& FTP) {
  if (const TTCPBlockSocket* sock = FTP.Sock(); sock && sock->LastError() != 0)
    return ServeurFTP(FTP) + u": " + sock->LastErrorDesc() + u" (" + IntToStr(sock->LastError()) + u")";
  return ServeurFTP(FTP) + u": no reply";
}

String ReponseServeur(const TFTPSend& FTP) { return FTP.ResultCode() ? FTP.ResultString() : RaisonConnexion(FTP); }

String RaisonListe(const TFTPSend& FTP) {
  const Integer classe = FTP.ResultCode() / 100;
  const TTCPBlockSocket* donnees = FTP.DSock();
  if ((classe != 1 && classe != 2) || !donnees || donnees->LastError() == 0) return FTP.ResultString();
  // In the socket errors' own words, as RaisonConnexion: a worker's text.
  return u"data connection " + FTP.DataIP() + u":" + FTP.DataPort() + u": " + donnees->LastErrorDesc() + u" (" +
         IntToStr(donnees->LastError()) + u")";
}

String RaisonEchec(const TFTPSend& FTP) {
  // The socket's error first: after a refused connect or a time-out the
  // reply fields still hold an earlier connection's last reply.
  if (const TTCPBlockSocket* sock = FTP.Sock(); sock && sock->LastError() != 0) return RaisonConnexion(FTP);
  if (FTP.ResultCode() != 0) return FTP.ResultString();
  return RaisonConnexion(FTP);
}

bool RefusPasUnDossier(Integer Code, const String& Reponse) {
  // A passing refusal (4xx) says nothing of what the path is.
  if (Code / 100 != 5) return false;
  // The system's own reasons (ENOTDIR, ENOENT), which servers pass on as
  // they get them; a reply without them cannot tell.
  return ContainsText(Reponse, u"Not a directory") || ContainsText(Reponse, u"No such file or directory");
}

bool ConnexionTombee(const TFTPSend& FTP) { return FTP.ResultCode() == 0 || FTP.ResultCode() == 421; }
