# The programs the Windows tests run beside QUENDRAL.EXE, made in the
# Windows build (src/platform/win/win.cmake): LAUNCH.EXE, which starts
# QUENDRAL.EXE as a batch file or a script would, and SCANCHK.EXE, the ways
# of scanning a block that this build picks at run time, each against the
# rules, as this compiler made them.
quendral_win_program(quendral_launcher LAUNCH.EXE ${CMAKE_CURRENT_LIST_DIR}/launcher.cpp)
quendral_scan_sources(QUENDRAL_WIN_SCAN ${QUENDRAL_SCAN_WAYS})
quendral_win_program(quendral_scan_check SCANCHK.EXE ${CMAKE_CURRENT_LIST_DIR}/scan_check.cpp
                     ${QUENDRAL_WIN_SCAN} ${QUENDRAL_ROOT}/src/common/shortstr.cpp)
target_include_directories(quendral_scan_check PRIVATE ${QUENDRAL_ROOT}/src
                           ${QUENDRAL_ROOT}/src/platform/win ${QUENDRAL_ROOT}/tests/support)
