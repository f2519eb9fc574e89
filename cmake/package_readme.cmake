# Writes an archive's README.txt: INTRO, then the program's own --help (run through EMULATOR),
# with Windows line ends when CRLF is set.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --help OUTPUT_VARIABLE usage
                ERROR_VARIABLE problem RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${PROGRAM} --help failed (${failed}):\n${problem}")
endif()
file(READ ${INTRO} intro)
string(REPLACE "\r\n" "\n" text "${intro}\n${usage}")
if(CRLF)
  string(REPLACE "\n" "\r\n" text "${text}")
endif()
file(WRITE ${OUTPUT} "${text}")
