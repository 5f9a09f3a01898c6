// A folder outside the layer table: not checked.
void TProxyTest::Run() {
  FRunning = true;
  Work();
  FRunning = false;
}
