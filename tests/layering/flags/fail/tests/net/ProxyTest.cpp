// Tests are not production code: not checked.
void TProxyTest::Run() {
  FRunning = true;
  Work();
  FRunning = false;
}
