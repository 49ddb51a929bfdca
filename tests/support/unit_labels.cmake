# Run by ctest after the unit tests are discovered: each is labelled unit
# and linux (tests/CMakeLists.txt says what the labels mean).
foreach(test IN LISTS QUENDRAL_UNIT_TESTS)
  set_tests_properties(${test} PROPERTIES LABELS "unit;linux")
endforeach()
