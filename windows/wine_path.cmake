# A path of this machine as a Windows program under wine sees it (drive Z: is /).
function(polnex_wine_path out path)
  string(REPLACE "/" "\\" windows_path "${path}")
  set(${out} "Z:${windows_path}" PARENT_SCOPE)
endfunction()
