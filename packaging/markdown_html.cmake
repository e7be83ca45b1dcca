# A Markdown file as a standalone HTML page, by cmark-gfm (GitHub's Markdown, its tables
# included); links to other Markdown files point at their HTML pages.
#   cmake -DCMARK=cmark-gfm -DINPUT=README.md -DOUTPUT=README.html -DTITLE=Sivrak -P markdown_html.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMARK} --extension table --extension autolink --to html ${INPUT}
                OUTPUT_VARIABLE body RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CMARK} could not read ${INPUT}: ${status}")
endif()
string(REGEX REPLACE "href=\"([^\":#]*)\\.md([#\"])" "href=\"\\1.html\\2" body "${body}")
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${TITLE}</title>
<style>
body { max-width: 60em; margin: 1em auto; padding: 0 1em; font-family: sans-serif; line-height: 1.45; }
pre { overflow-x: auto; padding: 0.5em; background: #f4f4f4; }
code { font-size: 0.95em; }
table { border-collapse: collapse; }
th, td { border: 1px solid #ccc; padding: 0.2em 0.5em; vertical-align: top; }
img { max-width: 100%; }
@media (prefers-color-scheme: dark) {
  body { background: #1e1e1e; color: #ddd; }
  pre { background: #2a2a2a; }
  a { color: #8ab4f8; }
}
</style>
</head>
<body>
${body}</body>
</html>
")
