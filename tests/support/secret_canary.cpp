// filled in by the test-support work
