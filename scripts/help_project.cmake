# Writes the Qt help project (.qhp) and collection project (.qhcp) of one help language from
# its pages, so the pages stay the one source of the help.
#
#   cmake -DHELP_STAGE=<folder> -DHELP_LANG=<en|es> -DHELP_OUTPUT=<folder> -P help_project.cmake
#
# HELP_STAGE holds a copy of the pages as <lang>/*.html and the pictures as pictures/*.png (the
# pages reach them as ../pictures/). The contents follow index.html: its h2 and h3 headings
# become sections and each link a page under the heading above it. Every page's title is an
# index keyword; a tool page ("<topic>.html") also carries its help topic as the keyword's id.
# The collection project generates <HELP_OUTPUT>/kaln3d.qch and registers it in the collection
# the build makes beside it.

foreach(v HELP_STAGE HELP_LANG HELP_OUTPUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "help_project.cmake: ${v} is not set")
  endif()
endforeach()

set(pages_dir "${HELP_STAGE}/${HELP_LANG}")
set(contents_page "${pages_dir}/index.html")
if(NOT EXISTS "${contents_page}")
  message(FATAL_ERROR "help_project.cmake: no contents page ${contents_page}")
endif()

function(xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text of a page's <title>.
function(page_title out file)
  file(READ "${file}" html)
  string(REGEX MATCH "<title>([^<]*)</title>" found "${html}")
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

page_title(top_title "${contents_page}")
xml_escape(top_title_xml "${top_title}")
set(prefix "${HELP_LANG}/")

# Contents: walk the contents page's headings and links in order.
file(READ "${contents_page}" html)
string(REGEX MATCHALL "<h[23]>[^<]*</h[23]>|<a href=\"[^\"]+\">[^<]*</a>" items "${html}")
set(toc "      <section title=\"${top_title_xml}\" ref=\"${prefix}index.html\">\n")
set(open_h2 FALSE)
set(open_h3 FALSE)
foreach(item IN LISTS items)
  if(item MATCHES "^<h([23])>([^<]*)</h[23]>$")
    set(level "${CMAKE_MATCH_1}")
    xml_escape(heading "${CMAKE_MATCH_2}")
    if(open_h3)
      string(APPEND toc "          </section>\n")
      set(open_h3 FALSE)
    endif()
    if(level STREQUAL "2")
      if(open_h2)
        string(APPEND toc "        </section>\n")
      endif()
      string(APPEND toc "        <section title=\"${heading}\" ref=\"${prefix}index.html\">\n")
      set(open_h2 TRUE)
    else()
      string(APPEND toc "          <section title=\"${heading}\" ref=\"${prefix}index.html\">\n")
      set(open_h3 TRUE)
    endif()
  elseif(item MATCHES "^<a href=\"([^\"]+)\">([^<]*)</a>$")
    set(target "${CMAKE_MATCH_1}")
    xml_escape(text "${CMAKE_MATCH_2}")
    if(NOT EXISTS "${pages_dir}/${target}")
      message(FATAL_ERROR "help_project.cmake: ${contents_page} links to a missing ${target}")
    endif()
    string(APPEND toc "            <section title=\"${text}\" ref=\"${prefix}${target}\"/>\n")
  endif()
endforeach()
if(open_h3)
  string(APPEND toc "          </section>\n")
endif()
if(open_h2)
  string(APPEND toc "        </section>\n")
endif()
string(APPEND toc "      </section>\n")

# Index keywords and the files.
file(GLOB pages RELATIVE "${pages_dir}" "${pages_dir}/*.html")
list(SORT pages)
set(keywords "")
set(files "")
foreach(page IN LISTS pages)
  string(APPEND files "      <file>${prefix}${page}</file>\n")
  if(page STREQUAL "index.html")
    continue()
  endif()
  page_title(title "${pages_dir}/${page}")
  xml_escape(title "${title}")
  if(page MATCHES "^([0-9]+)\\.html$")
    string(APPEND keywords
      "      <keyword name=\"${title}\" id=\"topic.${CMAKE_MATCH_1}\" ref=\"${prefix}${page}\"/>\n")
  else()
    string(APPEND keywords "      <keyword name=\"${title}\" ref=\"${prefix}${page}\"/>\n")
  endif()
endforeach()
file(GLOB pictures RELATIVE "${HELP_STAGE}" "${HELP_STAGE}/pictures/*")
list(SORT pictures)
foreach(picture IN LISTS pictures)
  string(APPEND files "      <file>${picture}</file>\n")
endforeach()

set(qhp "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QtHelpProject version=\"1.0\">
  <namespace>org.kaln3d.help.${HELP_LANG}</namespace>
  <virtualFolder>doc</virtualFolder>
  <filterSection>
    <toc>
${toc}    </toc>
    <keywords>
${keywords}    </keywords>
    <files>
${files}    </files>
  </filterSection>
</QtHelpProject>
")

set(qhcp "<?xml version=\"1.0\" encoding=\"UTF-8\"?>
<QHelpCollectionProject version=\"1.0\">
  <docFiles>
    <generate>
      <file>
        <input>kaln3d-${HELP_LANG}.qhp</input>
        <output>${HELP_OUTPUT}/kaln3d.qch</output>
      </file>
    </generate>
    <register>
      <file>${HELP_OUTPUT}/kaln3d.qch</file>
    </register>
  </docFiles>
</QHelpCollectionProject>
")

# Rewrite only on change so an unchanged help does not regenerate.
foreach(kind qhp qhcp)
  set(path "${HELP_STAGE}/kaln3d-${HELP_LANG}.${kind}")
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL "${${kind}}")
    file(WRITE "${path}" "${${kind}}")
  endif()
endforeach()
