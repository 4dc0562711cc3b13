# cmake -DTARGET=<library> -DLIBS=<its link libraries, joined by "|"> -P CheckLinksNoFeature.cmake
# Fails when the library links a feature library: what it shows of features comes from the
# catalog (the dashboard's tiles), never from linking them.
string(REPLACE "|" ";" libs "${LIBS}")
set(features "")
foreach(lib IN LISTS libs)
  if(lib MATCHES "^halyn_feature_")
    list(APPEND features ${lib})
  endif()
endforeach()
if(features)
  message(FATAL_ERROR "${TARGET} links feature libraries: ${features}")
endif()
message(STATUS "${TARGET} links no feature library (${LIBS})")
