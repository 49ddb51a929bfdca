"""The exit status with which a test says that it cannot run here (no DOS
build, no Wine loader, not root): ctest shows such a test as skipped. The
build reads the number from this file (SKIP_RETURN_CODE of every test), and
every test that skips takes it from here."""

SKIP = 77
