# The layers' link rules, checked when the build is configured: a widget-free layer that
# starts to link a window library, or the shared windows that start to link one library's
# logic, stop the configure step with the chain of links that did it.

# Every target `target` links, directly or through others, as "a->b->c" chains in `out`.
function(_belnorfb_link_closure target chain out)
    set(found "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(links ${target} ${property})
        if(NOT links)
            continue()
        endif()
        foreach(link IN LISTS links)
            # $<LINK_ONLY:x> and the like name x.
            string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
            if(link MATCHES "^\\$<" OR link STREQUAL "")
                continue()
            endif()
            if(";${chain};" MATCHES ";${link};")
                continue()
            endif()
            list(APPEND found "${chain}->${link}")
            if(TARGET ${link})
                _belnorfb_link_closure(${link} "${chain}->${link}" deeper)
                list(APPEND found ${deeper})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES found)
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Fails the configure step when `target` links anything matching `pattern`.
function(belnorfb_forbid_links target pattern why)
    if(NOT TARGET ${target})
        return()
    endif()
    _belnorfb_link_closure(${target} ${target} chains)
    foreach(chain IN LISTS chains)
        string(REGEX REPLACE ".*->" "" last "${chain}")
        if(last MATCHES "${pattern}")
            message(FATAL_ERROR "layer rule broken: ${target} links ${last} (${chain}); ${why}")
        endif()
    endforeach()
endfunction()

function(belnorfb_check_layers)
    foreach(logic core common_logic workbench_logic groupmanager_logic host_logic demo)
        belnorfb_forbid_links(${logic} "^Qt6?::(Widgets|Gui|PrintSupport)$|^(common|workbench|groupmanager|host_lib)$"
                              "the logic layers run without windows")
    endforeach()
    belnorfb_forbid_links(common "^(workbench_logic|groupmanager_logic|workbench|groupmanager)$"
                          "the shared windows take models and callbacks, never a library's logic")
    belnorfb_forbid_links(common_logic "^(workbench_logic|groupmanager_logic|host_logic|host_cli)$"
                          "the shared logic is below both libraries")
    belnorfb_forbid_links(groupmanager_logic "^workbench_logic$" "the group manager never reaches the workbench")
    belnorfb_forbid_links(workbench_logic "^groupmanager_logic$" "the workbench never reaches the group manager")
endfunction()
