# The version and its release date are set here only: the programs, the About box, the manual
# pages, the metainfo, the changelog and the package all take them from these lines, through
# project() of the main build and of the fuzzing build.
set(SIVRAK_VERSION 1.0)
set(SIVRAK_RELEASE_DATE 2026-12-16)

# The date as the manual pages write it (2026\-12\-16) and as a Debian changelog does
# (Wed, 16 Dec 2026 12:00:00 +0000), its weekday by Zeller's congruence.
string(REPLACE "-" "\\-" SIVRAK_RELEASE_DATE_MAN "${SIVRAK_RELEASE_DATE}")
string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" _sivrak_date "${SIVRAK_RELEASE_DATE}")
set(_sivrak_year ${CMAKE_MATCH_1})
set(_sivrak_month ${CMAKE_MATCH_2})
set(_sivrak_day ${CMAKE_MATCH_3})
if(_sivrak_month LESS 3)
  math(EXPR _m "${_sivrak_month} + 12")
  math(EXPR _y "${_sivrak_year} - 1")
else()
  set(_m ${_sivrak_month})
  set(_y ${_sivrak_year})
endif()
math(EXPR _weekday
  "(${_sivrak_day} + (13 * (${_m} + 1)) / 5 + ${_y} % 100 + (${_y} % 100) / 4 + (${_y} / 100) / 4 + 5 * (${_y} / 100)) % 7")
set(_sivrak_weekdays Sat Sun Mon Tue Wed Thu Fri)
set(_sivrak_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _sivrak_weekdays ${_weekday} _wd)
math(EXPR _mi "${_sivrak_month} - 1")
list(GET _sivrak_months ${_mi} _mn)
set(SIVRAK_RELEASE_DATE_RFC2822 "${_wd}, ${_sivrak_day} ${_mn} ${_sivrak_year} 12:00:00 +0000")
