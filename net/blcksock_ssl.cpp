// The TLS plug point: TCustomSSL, the plug-in interface, with its default
// TSSLNone, and TTCPBlockSocket's data path and handshakes once a plug-in
// runs TLS on the socket. Declared in blcksock_ssl.h and blcksock.h.
#include <algorithm>

#include "net/blcksock.h"
#include "rtl/SysUtils.h"

// ---------------------------------------------------------------- TCustomSSL

TCustomSSL::TCustomSSL(TTCPBlockSocket* Value) : FSocket(Value) {}

// Every TLS operation of the base class fails through this, with LastError -1 and that text.
void TCustomSSL::ReturnError() {
  FLastError = -1;
  FLastErrorDesc = u"SSL/TLS support is not compiled!";
}

bool TCustomSSL::CreateSelfSignedCert(const String& /*Host*/) { return false; }

// Copies the settings only; the socket it serves and the error state stay as they are. The CA file
// goes through its setter, while every other setting is assigned directly.
void TCustomSSL::Assign(const TCustomSSL& Value) {
  Username = Value.Username;
  Password = Value.Password;
  VerifyCert = Value.VerifyCert;
  SSLType = Value.SSLType;
  KeyPassword = Value.KeyPassword;
  Ciphers = Value.Ciphers;
  CertificateFile = Value.CertificateFile;
  PrivateKeyFile = Value.PrivateKeyFile;
  SetCertCAFile(Value.CertCAFile());
  CertCA = Value.CertCA;
  TrustCertificate = Value.TrustCertificate;
  TrustCertificateFile = Value.TrustCertificateFile;
  Certificate = Value.Certificate;
  PrivateKey = Value.PrivateKey;
  PFX = Value.PFX;
  PFXfile = Value.PFXfile;
  CertComplianceLevel = Value.CertComplianceLevel;
  SNIHost = Value.SNIHost;
}

String TCustomSSL::LibVersion() { return String(); }
String TCustomSSL::LibName() { return String(); }

bool TCustomSSL::Connect() {
  ReturnError();
  return false;
}

bool TCustomSSL::Accept() {
  ReturnError();
  return false;
}

bool TCustomSSL::Shutdown() {
  ReturnError();
  return false;
}

bool TCustomSSL::BiShutdown() {
  ReturnError();
  return false;
}

Integer TCustomSSL::SendBuffer(const void* /*Buffer*/, Integer /*Len*/) {
  ReturnError();
  return -1;
}

Integer TCustomSSL::RecvBuffer(void* /*Buffer*/, Integer /*Len*/) {
  ReturnError();
  return -1;
}

Integer TCustomSSL::WaitingData() {
  ReturnError();
  return 0;
}

String TCustomSSL::GetSSLVersion() { return String(); }
String TCustomSSL::GetPeerSubject() { return String(); }
Integer TCustomSSL::GetPeerSerialNo() { return -1; }
String TCustomSSL::GetPeerIssuer() { return String(); }
String TCustomSSL::GetPeerName() { return String(); }
Cardinal TCustomSSL::GetPeerNameHash() { return 0; }
String TCustomSSL::GetPeerFingerprint() { return String(); }
String TCustomSSL::GetCertInfo() { return String(); }
String TCustomSSL::GetCipherName() { return String(); }
Integer TCustomSSL::GetCipherBits() { return 0; }
Integer TCustomSSL::GetCipherAlgBits() { return 0; }
Integer TCustomSSL::GetVerifyCert() { return 1; }

// TSSLNone changes only the names and keeps every failing operation of the base class.
String TSSLNone::LibVersion() { return u"Without SSL support"; }
String TSSLNone::LibName() { return u"ssl_none"; }

// ---------------------------------------------------------------- TTCPBlockSocket over TLS

Integer TTCPBlockSocket::SendBuffer(const void* Buffer, Integer Length) {
  // Without an enabled plug-in, the plain path is used. Otherwise data goes in chunks of at most
  // SendMaxChunk bytes (65536 when that is not positive), each throttled first. 150000 bytes go as
  // 65536, 65536 and 18928. A short write resends the rest.
  if (!FSSL || !FSSL->SSLEnabled()) return TBlockSocket::SendBuffer(Buffer, Length);
  if (TestStopFlag()) return 0;
  ResetLastError();
  // The monitor sees the whole buffer once, before any of it is sent.
  DoMonitor(true, Buffer, Length);
  const char* p = static_cast<const char*>(Buffer);
  Integer remaining = Length;
  Integer sent = 0;
  const Integer maxChunk = SendMaxChunk() > 0 ? SendMaxChunk() : 65536;
  while (remaining > 0) {
    const Integer piece = std::min(remaining, maxChunk);
    LimitBandwidth(piece, MaxSendBandwidth(), FNextSend);
    const Integer r = FSSL->SendBuffer(p, piece);
    // A plug-in error or no progress ends the loop. The count returned is what was sent before
    // that point.
    if (FSSL->LastError() != 0 || r <= 0) {
      // Plug-in failures are all reported as ProxyRefused; GetErrorDescEx then gives the plug-in's
      // own text.
      SetLastError(WirraErr::ProxyRefused);
      break;
    }
    AddSendCounter(r);
    sent += r;
    DoStatus(HR_WriteCount, IntToStr(r));
    p += r;
    remaining -= r;
  }
  ExceptCheck();
  return sent;
}

Integer TTCPBlockSocket::RecvBuffer(void* Buffer, Integer Length) {
  if (!FSSL || !FSSL->SSLEnabled()) return TBlockSocket::RecvBuffer(Buffer, Length);
  if (TestStopFlag()) return 0;
  ResetLastError();
  // One plug-in read per call, throttled by the requested length, not by the length received.
  LimitBandwidth(Length, MaxRecvBandwidth(), FNextRecv);
  Integer r = FSSL->RecvBuffer(Buffer, Length);
  if (FSSL->LastError() != 0) {
    SetLastError(WirraErr::ProxyRefused);
  } else if (r == 0 && Length > 0) {
    // The peer ended the session, as on a plain socket; reading on would
    // find nothing forever.
    SetLastError(WirraErr::PeerClosed);
  }
  ExceptCheck();
  // Counters, monitor and read filter see only the bytes actually received, after any error has
  // been raised.
  if (r > 0) {
    AddRecvCounter(r);
    DoStatus(HR_ReadCount, IntToStr(r));
    DoMonitor(false, Buffer, r);
    DoReadFilter(Buffer, r);
  }
  return r;
}

Integer TTCPBlockSocket::WaitingData() {
  Integer r = 0;
  // Data already decrypted in the plug-in comes first; when there is none, the socket's pending
  // bytes are reported.
  if (FSSL && FSSL->SSLEnabled() && Socket() != INVALID_SOCKET_HANDLE) r = FSSL->WaitingData();
  if (r == 0) r = TBlockSocket::WaitingData();
  return r;
}

String TTCPBlockSocket::GetErrorDescEx() {
  // ProxyRefused is the code the TLS paths use, so the plug-in's description replaces the generic
  // one when it has an error.
  if (LastError() == WirraErr::ProxyRefused && FSSL && FSSL->LastError() != 0) return FSSL->LastErrorDesc();
  return TBlockSocket::GetErrorDescEx();
}

void TTCPBlockSocket::SSLDoConnect() {
  ResetLastError();
  // A failed handshake is reported like any other plug-in failure.
  if (!FSSL->Connect()) SetLastError(WirraErr::ProxyRefused);
  ExceptCheck();
}

bool TTCPBlockSocket::SSLAcceptConnection() {
  ResetLastError();
  if (!FSSL->Accept()) SetLastError(WirraErr::ProxyRefused);
  ExceptCheck();
  return LastError() == 0;
}

void TTCPBlockSocket::SSLDoShutdown() {
  ResetLastError();
  // The shutdown result is not checked and no exception is raised, so closing goes on regardless.
  FSSL->BiShutdown();
}
